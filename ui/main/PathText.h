#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <string>

// The name of a path, without its folders: what follows the last "/". On
// this system a backslash or a colon is an ordinary character of a file
// name, and the dialogs give paths with "/" only, so neither ends a folder.
inline QString FileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// A path as the file layers take it: the bytes of the system's file names.
inline std::string PathBytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}
