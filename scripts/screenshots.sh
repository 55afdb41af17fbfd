#!/usr/bin/env bash
# Makes the user guide's screenshots (docs/images/*.png) again: starts a
# virtual X display, drives Corvendel with xdotool as a user would and saves
# each picture cropped to the window it shows.
#
#   bash scripts/screenshots.sh [path/to/corvendel]     (default build/corvendel)
#
# SCREENSHOTS_DISPLAY=:31 chooses the display number; without it the first
# free one from :90 on is taken.
#
# It runs with a scratch HOME and working folder, so it touches none of your
# files, and installs nothing: it says what is missing and stops.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath -m "${1:-$root/build/corvendel}")
images=$root/docs/images

# --- What the script needs ---------------------------------------------------

missing=()
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v xdotool >/dev/null || missing+=(xdotool)
if ! command -v import >/dev/null || ! convert -version 2>/dev/null | grep -q ImageMagick; then
    missing+=(imagemagick)
fi
command -v xwininfo >/dev/null && command -v xprop >/dev/null || missing+=(x11-utils)
if ((${#missing[@]})); then
    echo "screenshots.sh needs these Debian packages: ${missing[*]}" >&2
    echo "Install them with:  sudo apt-get install ${missing[*]}" >&2
    exit 1
fi
runner=$(dirname "$program")/tools/corvendel-run
if [ ! -x "$program" ] || [ ! -x "$runner" ]; then
    echo "screenshots.sh: no program at $program or no $runner (build it first, or give its path)" >&2
    exit 1
fi

# --- A display, a window manager, a scratch home ------------------------------

scratch=$(mktemp -d /tmp/corvendel-guide.XXXXXX)
pids=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

display=${SCREENSHOTS_DISPLAY:-}
if [ -z "$display" ]; then
    for n in $(seq 90 199); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            display=:$n
            break
        fi
    done
fi
[ -n "$display" ] || { echo "screenshots.sh: no free X display number" >&2; exit 1; }

mkdir -p "$scratch/home" "$scratch/machines" "$scratch/runtime" "$images"
chmod 700 "$scratch/runtime"
cp -r "$root/examples" "$scratch/machines/examples"
export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/home/.config
export QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=0 NO_AT_BRIDGE=1 LC_ALL=C.UTF-8

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "screenshots.sh: Xvfb did not start" >&2; exit 1; }

wm=no
if command -v openbox >/dev/null; then
    openbox >"$scratch/wm.log" 2>&1 &
    pids+=($!)
    wm=yes
    sleep 1
fi

# --- Driving -------------------------------------------------------------------

# Waits until a visible window with exactly this title exists; prints its id.
window() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1) || true
        if [ -n "$id" ]; then
            echo "$id"
            return
        fi
        sleep 0.1
    done
    echo "screenshots.sh: no window \"$1\" appeared" >&2
    exit 1
}

# Waits until no visible window has this title any more, then gives the
# frame the keyboard back (without a window manager nothing else does).
gone() {
    for _ in $(seq 100); do
        if ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; then
            activate "$main"
            return 0
        fi
        sleep 0.1
    done
    echo "screenshots.sh: the window \"$1\" did not close" >&2
    exit 1
}

activate() {
    if [ "$wm" = yes ]; then
        xdotool windowactivate --sync "$1"
    else
        xdotool windowfocus --sync "$1"
    fi
    sleep 0.2
}

# Left, top, width and height of a window with its frame.
frame() {
    local x y w h l=0 r=0 t=0 b=0 ext
    eval "$(xwininfo -id "$1" | awk -F: '
        /Absolute upper-left X/ {print "x=" $2+0} /Absolute upper-left Y/ {print "y=" $2+0}
        /Width/ {print "w=" $2+0} /Height/ {print "h=" $2+0}')"
    ext=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
    if [ -n "$ext" ]; then IFS=, read -r l r t b <<<"$ext"; fi
    echo $((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))
}

# Saves docs/images/NAME.png: the screen cropped to the given windows.
shot() {
    local name=$1 x0=99999 y0=99999 x1=0 y1=0 x y w h
    shift
    sleep 0.4
    for id in "$@"; do
        read -r x y w h < <(frame "$id")
        ((x < x0)) && x0=$x
        ((y < y0)) && y0=$y
        ((x + w > x1)) && x1=$((x + w))
        ((y + h > y1)) && y1=$((y + h))
    done
    import -window root "$scratch/screen.png"
    convert "$scratch/screen.png" -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" +repage \
        -colors 256 -strip "PNG8:$images/$name.png"
    echo "  $name.png"
}

# The document window's client area sits below the frame's menu bar and
# toolbar; controls are placed in its coordinates.
readonly kMenuAndToolbar=51
client_origin() {
    eval "$(xwininfo -id "$main" | awk -F: '
        /Absolute upper-left X/ {print "cx=" $2+0} /Absolute upper-left Y/ {print "cy=" $2+0}')"
    cy=$((cy + kMenuAndToolbar))
}

# Clicks the point X,Y of the document window's client area.
click() {
    local cx cy
    client_origin
    xdotool mousemove $((cx + $1)) $((cy + $2)) click 1
    sleep 0.2
}

# Controls of the document window (centres, client coordinates). The rule
# editor's controls sit in the group box at 16,176.
readonly kEditor=(16 176)
at_editor() { click $((kEditor[0] + $1)) $((kEditor[1] + $2)); }
band_cell() { click $((16 + 2 + 24 * $2 + 12)) $((16 + 48 * ($1 - 1) + 12)); } # track, column
new_button() { at_editor 328 36; }
state_box() { at_editor 44 154; }
input_box() { at_editor 112 154; }
output_box() { at_editor 168 154; }
left_button() { at_editor 211 155; }
stop_button() { at_editor 235 155; }
right_button() { at_editor 259 155; }
new_state_box() { at_editor 316 154; }
list_row() { at_editor 80 $((24 + 20 + 17 * $1 + 8)); } # row, from 0
run_button() { click 480 215; }
reset_button() { click 480 277; }

# Chooses an item of a menu of the frame by their mnemonics: menu m t.
menu() {
    xdotool key "alt+$1"
    sleep 0.4
    xdotool key "$2"
}

# Replaces the whole text of the box that has the focus.
retype() {
    xdotool key ctrl+a
    xdotool type --delay 60 -- "$1"
    sleep 0.1
}

# One Rule through the editor: New, then the five fields.
add_rule() { # state input output movement(L S R or N) new-state
    new_button
    state_box
    retype "$1"
    input_box
    retype "$2"
    output_box
    retype "$3"
    case $4 in
    L) left_button ;;
    S) stop_button ;;
    R) right_button ;;
    esac
    new_state_box
    retype "$5"
}

# --- The pictures --------------------------------------------------------------

echo "Screenshots into $images:"
cd "$scratch/machines"
"$program" >"$scratch/corvendel.log" 2>&1 &
app=$!
pids+=("$app")

splash=
for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
        if xwininfo -id "$id" | grep -q 'Width: 520' && xwininfo -id "$id" | grep -q 'Height: 317'; then
            splash=$id
        fi
    done
    [ -n "$splash" ] && break
    sleep 0.1
done
[ -n "$splash" ] || { echo "screenshots.sh: the splash did not show" >&2; exit 1; }
shot splash "$splash"

main=$(window "Corvendel - \[Turing Machine1\]")
sleep 3.2
activate "$main"
shot empty-document "$main"

# The binary increment: a number on Track 1 ...
band_cell 1 0
xdotool type --delay 80 1011
shot band-typed "$main"

# ... and its Rules.
add_rule 0 " ##" "###" L 1
shot rule-new "$main"
add_rule 0 "###" "###" R 0
add_rule 1 "1##" "0##" L 1
add_rule 1 "0##" "1##" S 0
list_row 2
shot rule-list "$main"

run_button
sleep 1
shot halted "$main"

# No Rule of state 1 reads a "2": the no-match warning.
reset_button
band_cell 1 3
xdotool type 2
run_button
warning=$(window Corvendel)
shot no-match "$main" "$warning"
xdotool key Return
gone Corvendel

# Put the band back to 1011 and save the machine.
band_cell 1 0
xdotool type --delay 80 1011
reset_button
xdotool key alt+f
sleep 0.4
shot file-menu "$main"
xdotool key a
save=$(window "Save As")
sleep 0.3
xdotool type --delay 40 increment.tm
shot save-dialog "$save"
xdotool key Return
gone "Save As"
for f in increment.tm.1 increment.tm.2 increment.tm.data increment.tm; do
    for _ in $(seq 50); do
        [ -s "$f" ] && break
        sleep 0.1
    done
    [ -s "$f" ] || { echo "screenshots.sh: Save did not write $f" >&2; exit 1; }
done

# The sample binary adder, opened through File > Open and run.
menu f o
open=$(window Open)
sleep 0.3
xdotool type --delay 40 examples/binary-adder.tm
shot open-dialog "$open"
xdotool key Return
gone Open
main=$(window "Corvendel - \[binary-adder.tm\]")
activate "$main"
run_button
sleep 1
shot binary-adder "$main"

# Back to step 0 through Machine > Go to step..., then watched at 10 steps
# per second until the first carry, state 3.
menu m g
goto=$(window "Go to Step")
sleep 0.3
xdotool key ctrl+a
xdotool type 0
shot go-to-step "$main" "$goto"
xdotool key Return
gone "Go to Step"
menu m p
menu m s
stops=$(window "Stop at States")
sleep 0.3
xdotool key ctrl+a
xdotool type 3
xdotool key Return
gone "Stop at States"
run_button
sleep 2.5
shot watching "$main"

# The same machine's Rules as text, and its state diagram.
menu m t
rules=$(window "Rules as Text")
shot rules-as-text "$rules"
xdotool key Escape
gone "Rules as Text"
menu v d
diagram=$(window "State diagram")
sleep 3
shot state-diagram "$diagram"
xdotool key Escape
gone "State diagram"

# No stop states, full speed, the run to its end and its space-time diagram.
menu m s
stops=$(window "Stop at States")
sleep 0.3
xdotool key ctrl+a BackSpace Return
gone "Stop at States"
menu m u
run_button
sleep 1
menu v p
spacetime=$(window "Space-time diagram")
sleep 3
shot space-time "$spacetime"
xdotool key Escape
gone "Space-time diagram"

# A fresh document: the band menu, and a character typed on the last column,
# which brings the general error box.
xdotool key ctrl+n
main=$(window "Corvendel - \[Turing Machine2\]")
client_origin
xdotool mousemove $((cx + 100)) $((cy + 28)) click 3
sleep 0.3
xdotool mousemove $((cx + 130)) $((cy + 40))
shot band-menu "$main"
xdotool key Escape
sleep 0.2
band_cell 1 3
xdotool key End
xdotool type x
error=$(window Corvendel)
shot error-box "$main" "$error"
xdotool key Return
gone Corvendel

# Closing the changed document asks first; Esc answers Cancel.
menu f c
prompt=$(window Corvendel)
shot save-prompt "$main" "$prompt"
xdotool key Escape
gone Corvendel

# The palindrome's test cases, all run.
menu f o
open=$(window Open)
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 40 "$scratch/machines/examples/palindrome.tm"
xdotool key Return
gone Open
main=$(window "Corvendel - \[palindrome.tm\]")
activate "$main"
menu m c
cases=$(window "Test cases - palindrome.tm")
activate "$cases"
xdotool key alt+r
sleep 1
# The results scroll the table to their columns: back to its left edge.
xdotool mousemove --window "$cases" 400 200 click --repeat 40 6
sleep 0.3
shot test-cases "$cases"
xdotool key Escape
gone "Test cases - palindrome.tm"

# The 5-state champion in the busy beaver text, through File > Import...
echo 1RB1LC_1RC1RB_1RD0LE_1LA1LD_1RZ0LA >"$scratch/machines/bb5.bb"
menu f i
window Import >/dev/null
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 40 "$scratch/machines/bb5.bb"
xdotool key Return
sleep 1
options=$(window Import)
activate "$options"
xdotool key alt+m
sleep 0.2
shot import "$main" "$options"
xdotool key Return
sleep 1
report=$(window Import)
activate "$report"
xdotool key Return
gone Import

# Its run in the window, and the space-time diagram of the last steps,
# exported from the window.
main=$(window "Corvendel - \[bb5.bb\]")
activate "$main"
run_button
# 47 million steps: a few seconds.
sleep 12
menu v p
spacetime=$(window "Space-time diagram")
activate "$spacetime"
xdotool windowsize "$spacetime" 1000 780
sleep 1
xdotool key alt+f
xdotool key ctrl+a
xdotool type 47100000
xdotool key Return
sleep 8
xdotool key alt+e
export=$(window "Export Space-time Diagram")
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 20 "$scratch/champion-end.png"
xdotool key Return
gone "Export Space-time Diagram"
for _ in $(seq 50); do
    [ -s "$scratch/champion-end.png" ] && break
    sleep 0.1
done
cp "$scratch/champion-end.png" "$images/space-time-champion-end.png"
echo "  space-time-champion-end.png"
activate "$spacetime"
xdotool key Escape
gone "Space-time diagram"

# The champion's whole run, drawn by the runner: the same picture as the
# window's at 1000 x 1000.
"$runner" --quiet --diagram "$scratch/champion.png" --diagram-size 1000x1000 examples/busy-beaver-5.tm >/dev/null
cp "$scratch/champion.png" "$images/space-time-champion.png"
echo "  space-time-champion.png"

echo "Done."
