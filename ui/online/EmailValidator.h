#pragma once
// Keeps a reply address field in a plausible form: trimmed and in lower case, and made only of what
// an address may hold. A complete address is acceptable, a beginning of one intermediate; the field
// need not be complete to be sent.
#include <QRegularExpression>
#include <QValidator>

class EmailValidator : public QValidator {
    Q_OBJECT
public:
    explicit EmailValidator(QObject* parent = nullptr);

    State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;

private:
    const QRegularExpression full_;
    const QRegularExpression partial_;
};
