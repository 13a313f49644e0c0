#pragma once
// The printer pictures: the status button's machine pictures (":/status-<model>Connect" and its
// states, "...Disconnect"), the status panel's print controls (":/status-pause" and its states) and
// the control panel's jog arrows and machine drawings (":/ctrl-..."). Painted from simple shapes.
#include <QImage>
#include <QString>

#include <vector>

struct NamedPicture {
    QString alias;  // the resource name without ":/"
    QImage image;
};

std::vector<NamedPicture> printerPictures();
