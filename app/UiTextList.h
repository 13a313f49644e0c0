#pragma once
// The translation context and English source text of every UI text id.

using TextId = int;
constexpr int kTextCount = 696;

struct UiTextSource {
    const char* context;  // null for the untranslated symbols 0 to 2 and the unused id 434
    const char* source;
};

// id in 0 .. kTextCount - 1.
const UiTextSource& uiTextSource(TextId id);
