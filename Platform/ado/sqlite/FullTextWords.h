// The SQL function fts_words(text): the words the full-text index makes of a text (FTS5's "unicode61"
// tokenizer, the catalogue index's own), as a JSON array of strings in text order, "[]" for NULL. The
// triggers that keep the catalogue's per-word rank table split descriptions with it, so the table holds
// exactly the index's words and counts.
#pragma once

struct sqlite3;

namespace kx::ado {

// Registers fts_words on the connection; the tokenizer is made at the first call and freed with it.
void registerFullTextWords(sqlite3* db);

}  // namespace kx::ado
