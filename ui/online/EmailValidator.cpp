/*
 * Normalises the text at each check, then tries two whole-string patterns, the strict one first,
 * since a complete address would match the loose one too.
 */
#include "EmailValidator.h"

EmailValidator::EmailValidator(QObject* parent)
    : QValidator(parent),
      full_(QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9._%+-]+@[a-z0-9.-]+\\.[a-z]{2,4}"))),
      partial_(QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9._%+-]*@?[a-z0-9.-]*\\.?[a-z]*"))) {}

void EmailValidator::fixup(QString& text) const { text = text.trimmed().toLower(); }

QValidator::State EmailValidator::validate(QString& text, int& pos) const {
    fixup(text);
    // Trimming may have shortened the text past the cursor.
    pos = qMin(pos, static_cast<int>(text.size()));
    if (full_.match(text).hasMatch()) return Acceptable;
    if (partial_.match(text).hasMatch()) return Intermediate;
    return Invalid;
}
