#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

// Opens the system's file manager: on a file's folder with the file selected (so the user can
// play a video with another program), or on a folder.
namespace FileManager {

// True when a file manager (or, failing that, the folder) could be opened.
QCoro::Task<bool> showFile(const QString &file);
QCoro::Task<bool> showFolder(const QString &folder);

// Tests stand in for the system here: the function hears the path and whether a file is to be
// selected in it. An empty function puts the system back.
void setStandIn(std::function<bool(const QString &path, bool selectFile)> standIn);

} // namespace FileManager
