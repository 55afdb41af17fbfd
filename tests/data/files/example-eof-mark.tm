2
0
"1  ","x  ",R,1
1
"1  ","y  ",R,0
2 0
2
1/1/1  
0/1/1  
garbage that is never read
