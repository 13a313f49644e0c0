/*
 * Gives a progress bar its fixed look once, at construction; everything else is plain QProgressBar
 * behaviour.
 */
#include "ProgressBar.h"

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
    setStyleSheet(QStringLiteral(
        "QProgressBar {text-align:center; border: 1px solid grey; border-radius: 0px;}                   "
        "QProgressBar::chunk {background-color: #3add36; width: 1px;}"));
}
