#include "Validators.h"

#include <cmath>

void DblValidator::setRange(double bottom, double top, int decimals) {
    exactBottom_ = bottom;
    exactTop_ = top;
    const double scale = std::pow(10.0, decimals);
    // std::round takes halves away from zero.
    QDoubleValidator::setRange((std::round(scale * bottom) - 0.01) / scale, (std::round(scale * top) + 0.01) / scale,
                               decimals);
}

void DblValidator::fixup(QString& input) const {
    double value = input.toDouble();  // 0 when it is not a number
    if (std::isnan(value)) value = 0;  // "nan" is a text Qt reads as a number
    if (value > top()) value = exactTop_;
    else if (value < bottom()) value = exactBottom_;
    input = QString::number(value, 'f', decimals());
}

void IntValidator::fixup(QString& input) const {
    int value = input.toInt(nullptr, 10);  // 0 when it is not a number
    if (value > top()) value = top();
    else if (value < bottom()) value = bottom();
    input = QString::number(value);
}
