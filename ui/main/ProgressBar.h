#pragma once
// The progress bar of the task status strip: centred text, a thin grey frame, a green chunk.
#include <QProgressBar>

class ProgressBar : public QProgressBar {
public:
    explicit ProgressBar(QWidget* parent);
};
