/*
 * Splits a text with FTS5's tokenizer and returns the words as JSON from inside an SQL query.
 * Registration hands SQLite one Tokenizer as the function's user data. Each call of ftsWords with
 * a text opens it if needed, then passes its own string through xTokenize to collect, which
 * appends one word per callback. Failures become SQL errors, so a partly built array is never
 * returned.
 */
#include "Platform/ado/sqlite/FullTextWords.h"

#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace kx::ado {
namespace {

// The index keeps at most this many bytes of a word (FTS5_MAX_TOKEN_SIZE).
constexpr int kMaxWordBytes = 32768;

// The connection's tokenizer, made at the first call.
struct Tokenizer {
    fts5_tokenizer methods{};
    Fts5Tokenizer* instance = nullptr;

    // The method table is filled before xCreate runs, so xDelete is there whenever instance is
    // set.
    ~Tokenizer() {
        if (instance) methods.xDelete(instance);
    }

    bool open(sqlite3* db) {
        if (instance) return true;
        fts5_api* api = nullptr;
        sqlite3_stmt* statement = nullptr;
        // FTS5 gives out its API through this query: the step writes the address into api. If the
        // binding or the step fails, api stays null and the test below reports it.
        if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr) != SQLITE_OK) return false;
        sqlite3_bind_pointer(statement, 1, &api, "fts5_api_ptr", nullptr);
        sqlite3_step(statement);
        sqlite3_finalize(statement);
        void* context = nullptr;
        if (!api || api->xFindTokenizer(api, "unicode61", &context, &methods) != SQLITE_OK) return false;
        return methods.xCreate(context, nullptr, 0, &instance) == SQLITE_OK;
    }
};

void appendJsonString(std::string& out, const char* text, int size) {
    out += '"';
    for (int i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

int collect(void* words, int flags, const char* token, int size, int, int) {
    // A word at the position of the one before it adds no count to the index (no such words here).
    if (flags & FTS5_TOKEN_COLOCATED) return SQLITE_OK;
    auto& out = *static_cast<std::string*>(words);
    // A length above 1 means there is a word after the opening bracket, so a comma is due.
    out += out.size() > 1 ? "," : "";
    appendJsonString(out, token, size < kMaxWordBytes ? size : kMaxWordBytes);
    return SQLITE_OK;
}

void ftsWords(sqlite3_context* context, int, sqlite3_value** arguments) {
    std::string words = "[";
    if (sqlite3_value_type(arguments[0]) != SQLITE_NULL) {
        auto& tokenizer = *static_cast<Tokenizer*>(sqlite3_user_data(context));
        if (!tokenizer.open(sqlite3_context_db_handle(context))) {
            sqlite3_result_error(context, "fts_words: the full-text tokenizer is not available", -1);
            return;
        }
        // Reading the text may convert the value, so its byte count is asked for afterwards.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
        const int size = sqlite3_value_bytes(arguments[0]);
        const int rc =
            tokenizer.methods.xTokenize(tokenizer.instance, &words, FTS5_TOKENIZE_DOCUMENT, text, size, &collect);
        if (rc != SQLITE_OK) {
            sqlite3_result_error_code(context, rc);
            return;
        }
    }
    words += "]";
    sqlite3_result_text(context, words.c_str(), static_cast<int>(words.size()), SQLITE_TRANSIENT);
}

}  // namespace

void registerFullTextWords(sqlite3* db) {
    auto* tokenizer = new Tokenizer;
    // SQLite calls the deleter when the function is replaced, when the connection closes and also
    // when this registration fails, so the Tokenizer must not be deleted here.
    sqlite3_create_function_v2(db, "fts_words", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, tokenizer,
                               &ftsWords, nullptr, nullptr, [](void* p) { delete static_cast<Tokenizer*>(p); });
}

}  // namespace kx::ado
