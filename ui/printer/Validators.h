#pragma once
// Number validators for line edits whose repair clamps to the nearest bound: a number left outside
// the range becomes the bound instead of staying invalid. Validation itself is Qt's.
#include <QDoubleValidator>
#include <QIntValidator>

class DblValidator : public QDoubleValidator {
public:
    explicit DblValidator(QObject* parent = nullptr) : QDoubleValidator(parent) {}
    ~DblValidator() override = default;

    void fixup(QString& input) const override;
    // The base range is widened by a hundredth of the last decimal, so that a bound typed with the
    // allowed decimals is accepted whatever the floating-point error of its text.
    void setRange(double bottom, double top, int decimals = 0) override;

private:
    double exactBottom_ = 0;
    double exactTop_ = 0;
};

class IntValidator : public QIntValidator {
public:
    IntValidator(int bottom, int top, QObject* parent = nullptr) : QIntValidator(bottom, top, parent) {}
    ~IntValidator() override = default;

    void fixup(QString& input) const override;
};
