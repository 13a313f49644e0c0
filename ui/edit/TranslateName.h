#pragma once
// Catalogue names (materials, profiles) are stored in English and shown translated through Qt's
// translator in a given context.
#include <QString>

// The name is read as Latin-1, as the catalogue stores it; without a translation it comes back as is.
QString translateName(const char* context, const QString& name);
