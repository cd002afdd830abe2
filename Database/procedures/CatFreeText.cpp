#include "Database/procedures/CatFreeText.h"

#include <memory>

#include "Platform/ado/SqlText.h"
#include "Platform/com/ComError.h"
#include "Platform/com/VbErrors.h"
#include "Platform/com/VbString.h"

namespace kx::db {
namespace {

constexpr const char* kQ = "\"";

enum class Op { And, AndNot, Or, Near, Open, Close };

// Receives the walk of the tokens: operators, words and phrases, and writes them in one language.
class Emitter {
public:
    virtual ~Emitter() = default;
    virtual void op(Op op) = 0;
    virtual void word(const std::string& token) = 0;
    virtual void phrase(const std::vector<std::string>& tokens) = 0;
    virtual std::string result() = 0;
    // The expression's one word when it is a single word matched as itself, else "".
    virtual std::string soleWord() const { return ""; }
};

// The token without its trailing blank.
std::string bare(const std::string& token) { return vb::RTrim(token); }

// SQL Server's CONTAINS syntax or Oracle Text's.
class ServerEmitter : public Emitter {
public:
    ServerEmitter(bool oracle, std::int32_t type) : oracle_(oracle), type_(type) {}

    void op(Op op) override {
        switch (op) {
            case Op::And: out_ += "and "; break;
            case Op::AndNot: out_ += oracle_ ? "not " : "and not "; break;
            case Op::Or: out_ += "or "; break;
            case Op::Near: out_ += "near "; break;
            case Op::Open: out_ += "("; break;
            case Op::Close: out_ += ") "; break;
        }
    }

    void word(const std::string& token) override {
        const std::string w = bare(token);
        if (oracle_) {
            out_ += type_ == 1 ? kQ + ("$" + w) + kQ + " " : type_ == 2 ? kQ + w + "%" + kQ + " " : kQ + w + kQ + " ";
            return;
        }
        if (const auto star = w.find('*'); star != std::string::npos) {
            out_ += kQ + w.substr(0, star) + "*" + kQ + " ";
            return;
        }
        out_ += type_ == 1 ? "formsof(inflectional, " + w + ") " : type_ == 2 ? kQ + w + "*" + kQ + " " : token;
    }

    void phrase(const std::vector<std::string>& tokens) override {
        if (oracle_) {
            out_ += kQ;
            for (const std::string& t : tokens) {
                const std::string w = bare(t);
                if (t == "( " || t == ") ") out_ += t;
                else
                    out_ += type_ == 3   ? kQ + w + kQ + " "
                            : type_ == 2 ? kQ + w + "%" + kQ + " "
                                         : kQ + ("$" + w) + kQ + " ";
            }
            out_ += kQ + std::string(" ");
            return;
        }
        std::string all;
        bool starred = false;
        for (const std::string& t : tokens) {
            all += t;
            starred = starred || t.find('*') != std::string::npos;
        }
        if (starred) {
            out_ += kQ;
            for (const std::string& t : tokens) {
                const auto star = t.find('*');
                out_ += star == std::string::npos ? t : t.substr(0, star) + " ";
            }
            out_ += "*" + std::string(kQ) + " ";
            return;
        }
        out_ += type_ == 3   ? kQ + all + kQ + " "
                : type_ == 2 ? kQ + all + "*" + kQ + " "
                             : "formsof(inflectional, " + (kQ + all) + kQ + ") ";
    }

    std::string result() override { return vb::RTrim(out_); }

private:
    bool oracle_;
    std::int32_t type_;
    std::string out_;
};

// SQLite's FTS5 match expression or PostgreSQL's tsquery. Every word is matched as itself (type 3) or as
// a prefix (types 2 and 1: word forms are taken as the words that start with the word, the same on
// both engines and in every language); a word with "*" is the prefix before it, as on SQL Server.
class EmbeddedEmitter : public Emitter {
public:
    EmbeddedEmitter(bool postgres, std::int32_t type) : postgres_(postgres), type_(type) {}

    void op(Op op) override { items_.push_back({op, {}, false}); }
    void word(const std::string& token) override { items_.push_back({Op::And, {wordOf(bare(token))}, true}); }
    void phrase(const std::vector<std::string>& tokens) override {
        Item item{Op::And, {}, true};
        for (const std::string& t : tokens)
            if (t != "( " && t != ") ") item.words.push_back(wordOf(bare(t)));
        items_.push_back(item);
    }

    std::string soleWord() const override {
        if (items_.size() != 1 || !items_[0].term || items_[0].words.size() != 1 || items_[0].words[0].prefix)
            return "";
        return items_[0].words[0].text;
    }

    std::string result() override {
        refuseIncomplete();
        std::string out;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            std::string piece;
            const Item& item = items_[i];
            if (item.term && nearAt(i)) {
                piece = near(item, items_[i + 2]);
                i += 2;
            } else {
                piece = item.term ? term(item) : opText(item.op);
            }
            out += (out.empty() ? "" : " ") + piece;
        }
        return out;
    }

private:
    struct Word {
        std::string text;
        bool prefix;
    };
    struct Item {
        Op op;
        std::vector<Word> words;
        bool term;
    };

    Word wordOf(const std::string& w) const {
        if (const auto star = w.find('*'); star != std::string::npos && star > 0) return {w.substr(0, star), true};
        return {w, type_ != 3 && w.find('*') == std::string::npos};
    }

    // The engines' own parsers refuse an expression without a term where one is due (nothing at all, an
    // operator at the end or before ")", empty parentheses or quotes) or with parentheses that do not
    // pair, each in its own words, and SQLite's overflows its stack on parentheses nested deep; the
    // catalogue refuses them first, the same on both (deeper than kMaxKeywordDepth for the nesting).
    void refuseIncomplete() const {
        int depth = 0;
        bool termDue = true;
        for (const Item& item : items_) {
            if (item.term) {
                if (item.words.empty()) refuseExpression("a pair of quotes holds no word");
                termDue = false;
            } else if (item.op == Op::Open) {
                if (++depth > kMaxKeywordDepth)
                    refuseExpression("its parentheses are nested more than " + std::to_string(kMaxKeywordDepth) +
                                     " deep");
                termDue = true;
            } else if (item.op == Op::Close) {
                if (depth == 0) refuseExpression("a closing parenthesis has no opening one");
                if (termDue) refuseExpression("a word is missing before a closing parenthesis");
                --depth;
            } else {
                termDue = true;
            }
        }
        if (depth > 0) refuseExpression("an opening parenthesis is not closed");
        if (termDue) refuseExpression(items_.empty() ? "it has no word" : "a word is missing at its end");
    }

    [[noreturn]] static void refuseExpression(const std::string& why) {
        raiseError(vbErrInvalidCall, "ParseFreeTextExpression",
                   "The keyword expression cannot be searched: " + why + ".");
    }

    bool nearAt(std::size_t i) const {
        return i + 2 < items_.size() && !items_[i + 1].term && items_[i + 1].op == Op::Near && items_[i + 2].term;
    }

    std::string opText(Op op) const {
        switch (op) {
            case Op::And: return postgres_ ? "&" : "AND";
            case Op::AndNot: return postgres_ ? "& !" : "NOT";
            case Op::Or: return postgres_ ? "|" : "OR";
            case Op::Near: return postgres_ ? "&" : "AND";  // near without a term on each side
            case Op::Open: return "(";
            case Op::Close: return ")";
        }
        return "";
    }

    std::string term(const Item& item) const {
        std::string out;
        for (const Word& w : item.words) {
            if (!out.empty()) out += postgres_ ? " <-> " : " + ";
            const std::string escaped = vb::Replace(w.text, "\\", "\\\\");
            out += postgres_ ? "'" + ado::SqlText::doubledQuotes(escaped) + "'" + (w.prefix ? ":*" : "")
                             : kQ + vb::Replace(w.text, kQ, "\"\"") + kQ + (w.prefix ? "*" : "");
        }
        return postgres_ && item.words.size() > 1 ? "(" + out + ")" : out;
    }

    // Two terms within kNearDistance words of each other, in either order.
    std::string near(const Item& a, const Item& b) const {
        if (!postgres_) return "NEAR(" + term(a) + " " + term(b) + ", " + std::to_string(kNearDistance) + ")";
        std::string out;
        for (int d = 1; d <= kNearDistance + 1; ++d)
            for (const auto& [x, y] : {std::pair{&a, &b}, std::pair{&b, &a}})
                out += (out.empty() ? "" : " | ") + term(*x) + " <" + std::to_string(d) + "> " + term(*y);
        return "(" + out + ")";
    }

    bool postgres_;
    std::int32_t type_;
    std::vector<Item> items_;
};

std::unique_ptr<Emitter> emitterFor(const CatSqlDialect& dialect, std::int32_t type) {
    if (dialect.IsEmbeddedKind()) return std::make_unique<EmbeddedEmitter>(dialect.DbmsType() == kCatPostgreSQL, type);
    return std::make_unique<ServerEmitter>(dialect.IsOracle(), type);
}

void walk(const std::vector<std::string>& tokens, Emitter& e) {
    bool afterOperator = true;
    const std::size_t n = tokens.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& t = tokens[i];
        if (t == "( ") {
            if (!afterOperator) e.op(Op::And);
            afterOperator = true;
            e.op(Op::Open);
        } else if (t == ") ") {
            e.op(Op::Close);
        } else if (t == "or " || t == "near " || t == "not ") {
            if (afterOperator) continue;
            afterOperator = true;
            e.op(t == "or " ? Op::Or : t == "near " ? Op::Near : Op::AndNot);
        } else if (t == "and ") {
            if (afterOperator) continue;
            afterOperator = true;
            if (i + 1 < n && tokens[i + 1] == "not ") {
                e.op(Op::AndNot);
                ++i;
            } else if (i + 1 < n) {
                e.op(Op::And);
            }
        } else if (t == "\" ") {
            std::size_t close = i + 1;
            while (close < n && tokens[close] != "\" ") ++close;
            if (close == n) continue;  // an unmatched quote is dropped
            if (!afterOperator) e.op(Op::And);
            afterOperator = false;
            e.phrase({tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                      tokens.begin() + static_cast<std::ptrdiff_t>(close)});
            i = close;
        } else {
            if (!afterOperator) e.op(Op::And);
            afterOperator = false;
            e.word(t);
        }
    }
}

std::string quotedLiteralBody(const std::string& text) { return ado::SqlText::doubledQuotes(text); }

// A search for one word that the engine, too, takes as one word reads the rank table (migration 139);
// any other keyword is scored by the engine. The two parts of the statement exclude each other by a
// condition on the bound values alone, which the engines test once, before reading.
constexpr const char* kSqliteOneWord = "json_array_length(fts_words(@SearchWord)) = 1";
constexpr const char* kSqliteWord = "json_extract(fts_words(@SearchWord), '$[0]')";
constexpr const char* kPostgresOneWord =
    "(numnode(to_tsquery('simple', @SearchStmt)) = 1 and cast(to_tsquery('simple', @SearchStmt) as text) not like "
    "'%:*')";

// bm25 of one word on SQLite, computed operation by operation as the full-text engine computes it
// (k1 1.2, b 0.75; the inverse document frequency at least 1e-6), so the values are the same. For one
// count of the word a shorter description, then the lower key, ranks higher: the table's DocKey (length
// * 2^32 + key) orders them, so the best of each count are its first maxRecords rows.
std::string sqliteRankedWord(const CatSqlDialect& dialect, std::int32_t maxRecords) {
    const std::string limit = dialect.LimitClause(maxRecords);
    const std::string word = kSqliteWord;
    const std::string firstOfCount =
        maxRecords <= 0 ? ""
                        : "and w.DocKey <= coalesce((select x.DocKey from Cat_PartDescWord x where x.Word = f.Word and "
                          "x.Freq = f.Freq order by x.DocKey limit 1 offset " +
                              std::to_string(maxRecords - 1) + "), 9223372036854775807) ";
    const std::string totals =
        "(select case when i.Idf > 0.0 then i.Idf else 1e-6 end as Idf, i.AvgDl as AvgDl from (select "
        "ln((t.Descriptions "
        "- h.Docs + 0.5) / (h.Docs + 0.5)) as Idf, cast(t.Words as real) / t.Descriptions as AvgDl from "
        "Cat_PartDescWordTotal t, (select sum(Docs) as Docs from Cat_PartDescWordFreq where Word = " +
        word + ") h) i) s";
    return "select PartDescID, Score from (select g.PartDescID as PartDescID, s.Idf * ((g.Freq * (1.2 + 1.0)) / "
           "(g.Freq + 1.2 * (1 - 0.75 + 0.75 * g.DocLen / s.AvgDl))) as Score from (select w.DocKey & 4294967295 as "
           "PartDescID, w.Freq as Freq, w.DocKey >> 32 as DocLen from Cat_PartDescWordFreq f cross join "
           "Cat_PartDescWord w where f.Word = " +
           word + " and w.Word = f.Word and w.Freq = f.Freq " + firstOfCount + ") g, " + totals + " where " +
           kSqliteOneWord + " order by Score desc, g.PartDescID " + limit + ") ";
}

// PostgreSQL's rank of one word depends on the description alone; the table keeps it, in rank order.
std::string postgresRankedWord(const CatSqlDialect& dialect, std::int32_t maxRecords) {
    return "(select r.PartDescID as PartDescID, r.PartID as PartID, r.Rank as Score from Cat_PartDescWord r where "
           "r.Word = cast(to_tsquery('simple', @SearchStmt) as text) and " +
           std::string(kPostgresOneWord) + " order by r.Rank desc, r.PartDescID " + dialect.LimitClause(maxRecords) +
           ") ";
}

// The translation, and the expression's one word matched as itself ("" when it is not one).
std::string translate(const CatSqlDialect& dialect, std::string& expression, std::int32_t searchType,
                      std::vector<std::string>& tokens, std::string& soleWord) {
    expression = vb::LCase(vb::Trim(expression));
    for (const auto& [from, to] :
         {std::pair{" &!", " not "}, {" &", " and "}, {" |", " or "}, {" !", " not "}, {" ~", " near "}})
        expression = vb::Replace(expression, from, to);
    if (dialect.IsOracle()) expression = vb::Replace(expression, "*", "%");
    tokens = Tokenize(expression, "()\"", " ");
    if (tokens.empty()) raiseError(vbErrInvalidCall, "ParseFreeTextExpression", "The keyword expression has no word.");
    const auto emitter = emitterFor(dialect, searchType);
    walk(tokens, *emitter);
    std::string result = emitter->result();
    soleWord = emitter->soleWord();
    return result;
}

}  // namespace

std::string ParseFreeTextExpression(const CatSqlDialect& dialect, std::string& expression, std::int32_t searchType,
                                    std::vector<std::string>& tokens) {
    std::string soleWord;
    return translate(dialect, expression, searchType, tokens, soleWord);
}

std::string BuildFullTextQuery(const CatSqlDialect& dialect, std::string& keyword, bool searchLongDesc,
                               std::int32_t searchType, std::int32_t maxRecords, bool wholeStatement,
                               std::vector<std::string>& tokens, std::string* searchWord) {
    std::string soleWord;
    keyword = translate(dialect, keyword, searchType, tokens, soleWord);
    // The short descriptions' best for one word come from the rank table.
    const bool ranked = !searchLongDesc && !soleWord.empty();
    const std::string n = std::to_string(maxRecords);
    switch (dialect.DbmsType()) {
        case kCatSqlServer: {
            const std::string kw = quotedLiteralBody(keyword);
            const std::string from = "from (select  * from containstable(Cat_PartDesc, " +
                                     std::string(searchLongDesc ? "*" : "ItemDetail") + ", '" + kw + "', " + n +
                                     ") as KEY_TBL1  ) KEY_TBL,  Cat_PartDesc pd where KEY_TBL.[KEY] = pd.PartDescID ";
            if (wholeStatement)
                return "select Top " + n +
                       " pd.PartID as PartID, pd.BuyerPartID as BuyerPartID, KEY_TBL.RANK as Rank, pd.ItemDetail as "
                       "ItemDetail, pd.LongDesc as LongDesc " +
                       from + "order by PartID ";
            return "(select distinct Top " + n + " pd.PartID as PartID, KEY_TBL.RANK as Rank " + from +
                   "order by PartID) fts ";
        }
        case kCatOracle: {
            const std::string kw = quotedLiteralBody(keyword);
            std::string condition = " ( contains (ItemDetail, ' " + kw + "', 1) > 0   and rownum <= " + n + " ) ";
            std::string rank = " score(1) as Rank ";
            if (searchLongDesc) {
                condition += " or ( contains (LongDesc, ' " + kw + "', 2) > 0   and rownum <= " + n + " ) ";
                rank = " GREATEST(score(1), score(2)) as Rank ";
            }
            if (wholeStatement)
                return "select pd.PartID as PartID, " + rank + ",  pd.ItemDetail as ItemDetail  from Cat_PartDesc pd " +
                       " where (" + condition + ")  order by PartID ";
            return "(select distinct pd.PartID as PartID, " + rank + " from Cat_PartDesc pd  where (" + condition +
                   ")  order by PartID) fts ";
        }
        case kCatSQLite:
        case kCatPostgreSQL: {
            std::string best;
            if (dialect.DbmsType() == kCatSQLite) {
                if (!searchLongDesc) keyword = "{ShortDesc} : (" + keyword + ")";
                best =
                    "select rowid as PartDescID, -bm25(Cat_PartDescFts) as Score from Cat_PartDescFts where "
                    "Cat_PartDescFts match @SearchStmt " +
                    std::string(ranked ? "and not " + std::string(kSqliteOneWord) + " " : "") +
                    "order by Score desc, rowid " + dialect.LimitClause(maxRecords);
                if (ranked)
                    best = sqliteRankedWord(dialect, maxRecords) + "union all select PartDescID, Score from (" + best +
                           ") ";
            } else {
                const std::string vector = searchLongDesc ? "pd.FtsAll" : "pd.FtsShort";
                best = "select pd.PartDescID as PartDescID, pd.PartID as PartID, ts_rank(" + vector +
                       ", q.Query) as Score from Cat_PartDesc pd, to_tsquery('simple', @SearchStmt) as q(Query) "
                       "where " +
                       vector + " @@ q.Query " + (ranked ? "and not " + std::string(kPostgresOneWord) + " " : "") +
                       "order by Score desc, pd.PartDescID " + dialect.LimitClause(maxRecords);
                if (ranked) best = postgresRankedWord(dialect, maxRecords) + "union all (" + best + ") ";
            }
            if (ranked && searchWord) *searchWord = soleWord;
            if (wholeStatement)
                return "select pd.PartID as PartID, pd.BuyerCatID as BuyerCatID, m.Score as Rank, pd.ShortDesc as "
                       "ItemDetail, pd.LongDesc as LongDesc from (" +
                       best + ") m, Cat_PartDesc pd where pd.PartDescID = m.PartDescID order by PartID, m.PartDescID ";
            // PostgreSQL's best descriptions carry their parts: no second read of the descriptions, which it
            // would make by scanning them all.
            if (dialect.DbmsType() == kCatPostgreSQL)
                return "(select m.PartID as PartID, max(m.Score) as Rank from (" + best + ") m group by m.PartID) fts ";
            return "(select pd.PartID as PartID, max(m.Score) as Rank from (" + best +
                   ") m, Cat_PartDesc pd where pd.PartDescID = m.PartDescID group by pd.PartID) fts ";
        }
        default: return "";
    }
}

}  // namespace kx::db
