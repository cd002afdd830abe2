#include "Platform/xml/SafeParser.h"

#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xinclude.h>
#include <sys/stat.h>
#include <unicode/unistr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <utility>

#include "Platform/win/FileDescriptor.h"
#include "Platform/xml/XmlErrors.h"
#include "Platform/xml/XmlRuntime.h"

namespace kx::xml {
namespace {

struct ParseState {
    const ParseLimits* limits;
    std::string_view bytes;
    ParseErrorInfo error;
};

ParseState& stateOf(void* ctx) { return *static_cast<ParseState*>(static_cast<xmlParserCtxtPtr>(ctx)->_private); }

std::string validUtf8(std::string_view text) {
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))).toUTF8String(out);
    return out;
}

// Line `line` (1-based) of the document as it was given, without its line break or the byte-order
// mark that may open the document.
std::string sourceLine(std::string_view bytes, int line) {
    if (line < 1) return {};
    std::size_t start = 0;
    for (int i = 1; i < line; ++i) {
        start = bytes.find('\n', start);
        if (start == std::string_view::npos) return {};
        ++start;
    }
    std::string_view text = bytes.substr(start, bytes.find('\n', start) - start);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (line == 1 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return validUtf8(text);
}

// The first fault wins, as a reader of the error expects; later ones follow from it.
void record(ParseState& state, std::int32_t code, std::string_view reason, int line, int column) {
    if (state.error.errorCode != 0) return;
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.remove_suffix(1);
    state.error.errorCode = code;
    state.error.reason = validUtf8(reason.substr(0, reason.find('\n')));
    state.error.line = line;
    state.error.linepos = column;
    state.error.srcText = sourceLine(state.bytes, line);
}

void refuse(void* ctx, std::int32_t code, std::string_view reason) {
    const auto ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    const xmlParserInputPtr input = ctxt->inputNr > 0 ? ctxt->inputTab[0] : ctxt->input;
    record(stateOf(ctx), code, reason, input ? input->line : 0, input ? input->col : 0);
    xmlStopParser(ctxt);
}

void onError(void* ctx, xmlErrorPtr error) {
    if (!error || error->level < XML_ERR_ERROR) return;
    record(stateOf(ctx), error->code, error->message ? error->message : "", error->line, error->int2);
}

void onInternalSubset(void* ctx, const xmlChar* name, const xmlChar* publicId, const xmlChar* systemId) {
    if (stateOf(ctx).limits->prohibitDtd) return refuse(ctx, xmlErrDoctypeRefused, "A DOCTYPE is not allowed here.");
    if (publicId || systemId) return refuse(ctx, xmlErrExternalDtdRefused, "An external DTD is not loaded.");
    xmlSAX2InternalSubset(ctx, name, nullptr, nullptr);
}

void onExternalSubset(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}

void onEntityDecl(void* ctx, const xmlChar* name, int type, const xmlChar* publicId, const xmlChar* systemId,
                  xmlChar* content) {
    if (type != XML_INTERNAL_GENERAL_ENTITY)
        return refuse(ctx, xmlErrEntityRefused, "External and parameter entities are not allowed.");
    xmlSAX2EntityDecl(ctx, name, type, publicId, systemId, content);
}

void onUnparsedEntityDecl(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*, const xmlChar*) {
    refuse(ctx, xmlErrEntityRefused, "External and parameter entities are not allowed.");
}

xmlEntityPtr onParameterEntity(void* ctx, const xmlChar*) {
    refuse(ctx, xmlErrEntityRefused, "External and parameter entities are not allowed.");
    return nullptr;
}

xmlParserInputPtr onResolveEntity(void* ctx, const xmlChar*, const xmlChar*) {
    refuse(ctx, xmlErrEntityRefused, "External and parameter entities are not allowed.");
    return nullptr;
}

bool isXInclude(const xmlChar* uri) {
    return uri && (xmlStrEqual(uri, XINCLUDE_NS) || xmlStrEqual(uri, XINCLUDE_OLD_NS));
}

void onStartElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri, int nbNamespaces,
                    const xmlChar** namespaces, int nbAttributes, int nbDefaulted, const xmlChar** attributes) {
    const auto ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    // nameNr counts the open elements around this one.
    if (ctxt->nameNr + 1 > stateOf(ctx).limits->maxDepth)
        return refuse(ctx, xmlErrTooDeep, "The elements are nested deeper than allowed.");
    if (isXInclude(uri)) return refuse(ctx, xmlErrXIncludeRefused, "XInclude is not allowed.");
    xmlSAX2StartElementNs(ctx, localname, prefix, uri, nbNamespaces, namespaces, nbAttributes, nbDefaulted, attributes);
}

// Line and column (1-based) of a byte of the document.
std::pair<int, int> placeOf(std::string_view b, std::size_t at) {
    const std::string_view before = b.substr(0, at);
    const auto breaks = std::count(before.begin(), before.end(), '\n');
    const std::size_t lastBreak = before.rfind('\n');
    const std::size_t lineStart = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
    return {static_cast<int>(breaks) + 1, static_cast<int>(at - lineStart) + 1};
}

// Where the first start tag with more than max attributes is (line, column), found in one pass over the
// bytes before libxml2 reads them: libxml2's own check of a tag's attributes is quadratic, and it has
// spent that time before any callback could refuse the element. Counts the "=" of a start tag outside
// its quoted values; skips comments, CDATA sections, processing instructions and the DOCTYPE. Text
// between tags is passed over whole; the place is worked out only for a tag refused.
std::optional<std::pair<int, int>> crowdedElement(std::string_view b, int max) {
    std::size_t i = 0;
    auto skipPast = [&](std::string_view end) {
        const auto at = b.find(end, i);
        i = at == std::string_view::npos ? b.size() : at + end.size();
    };
    auto startsHere = [&](std::string_view s) { return b.substr(i, s.size()) == s; };
    while ((i = b.find('<', i)) != std::string_view::npos) {
        if (startsHere("<!--")) skipPast("-->");
        else if (startsHere("<![CDATA[")) skipPast("]]>");
        else if (startsHere("<?")) skipPast("?>");
        else if (startsHere("<!")) {
            // A DOCTYPE with its internal subset: its own comments, quoted texts and brackets.
            int depth = 0;
            char quote = 0;
            for (i += 2; i < b.size(); ++i) {
                const char c = b[i];
                if (quote) quote = c == quote ? 0 : quote;
                else if (startsHere("<!--")) {
                    skipPast("-->");
                    --i;
                } else if (c == '"' || c == '\'') quote = c;
                else if (c == '[') ++depth;
                else if (c == ']') --depth;
                else if (c == '>' && depth <= 0) break;
            }
            i = std::min(i + 1, b.size());
        } else {
            const std::size_t tag = i;
            int count = 0;
            char quote = 0;
            for (++i; i < b.size(); ++i) {
                const char c = b[i];
                if (quote) quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'') quote = c;
                else if (c == '=' && ++count > max) return placeOf(b, tag);
                else if (c == '>') break;
            }
            i = std::min(i + 1, b.size());
        }
    }
    return std::nullopt;
}

struct FreeParserContext {
    void operator()(xmlParserCtxtPtr ctxt) const {
        xmlFreeDoc(ctxt->myDoc);
        ctxt->myDoc = nullptr;
        xmlFreeParserCtxt(ctxt);
    }
};

ParseOutcome refusal(const std::string& url, std::int32_t code, std::string reason) {
    ParseOutcome outcome;
    outcome.error = ParseErrorInfo{code, url, std::move(reason), 0, 0, {}};
    return outcome;
}

std::string tooLarge(std::int64_t maxBytes) {
    return "The document is larger than the " + std::to_string(maxBytes) + " bytes allowed.";
}

}  // namespace

void FreeDocument::operator()(_xmlDoc* doc) const { xmlFreeDoc(doc); }

ParseOutcome SafeParser::parseText(std::string_view text) const { return parse(text, {}, true); }

ParseOutcome SafeParser::parseFile(const std::filesystem::path& file) const {
    const std::string url = file.string();
    // The file was resolved without links; O_NOFOLLOW keeps a link put in its place since then out.
    const win::FileDescriptor fd(::open(url.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return refusal(url, xmlErrFileUnreadable, "The file cannot be read.");
    if (info.st_size > limits_.maxBytes) return refusal(url, xmlErrDocumentTooLarge, tooLarge(limits_.maxBytes));

    // Read to the end, never past the limit, whatever the size said: the file may grow meanwhile.
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (static_cast<std::int64_t>(used) > limits_.maxBytes)
                return refusal(url, xmlErrDocumentTooLarge, tooLarge(limits_.maxBytes));
            bytes.resize(used * 2);
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refusal(url, xmlErrFileUnreadable, "The file cannot be read.");
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    bytes.resize(used);
    return parse(bytes, url, false);
}

ParseOutcome SafeParser::parse(std::string_view bytes, const std::string& url, bool isText) const {
    XmlRuntime::ensureInitialized();
    if (static_cast<std::int64_t>(bytes.size()) > limits_.maxBytes || bytes.size() >= INT_MAX)
        return refusal(url, xmlErrDocumentTooLarge, tooLarge(limits_.maxBytes));
    if (bytes.empty()) return refusal(url, xmlErrEmptyDocument, "The document is empty.");

    if (const auto place = crowdedElement(bytes, limits_.maxAttributes)) {
        ParseState state{&limits_, bytes, {}};
        record(state, xmlErrTooManyAttributes,
               "An element has more than the " + std::to_string(limits_.maxAttributes) + " attributes allowed.",
               place->first, place->second);
        state.error.url = url;
        ParseOutcome outcome;
        outcome.error = std::move(state.error);
        return outcome;
    }

    std::unique_ptr<xmlParserCtxt, FreeParserContext> ctxt(
        xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size())));
    if (!ctxt) return refusal(url, XML_ERR_NO_MEMORY, "The parser could not be created.");

    // Entities are replaced by their text (within libxml2's expansion limits) so that no reader of
    // the tree expands them again; nothing is fetched from the network. Never XML_PARSE_HUGE.
    int options = XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOWARNING;
    if (isText) options |= XML_PARSE_IGNORE_ENC;
    if (readOnlyTree_) options |= XML_PARSE_COMPACT;
    xmlCtxtUseOptions(ctxt.get(), options);
    if (!url.empty()) ctxt->input->filename = reinterpret_cast<char*>(xmlStrdup(BAD_CAST url.c_str()));

    ParseState state{&limits_, bytes, {}};
    ctxt->_private = &state;
    xmlSAXHandler* sax = ctxt->sax;
    sax->serror = onError;
    sax->internalSubset = onInternalSubset;
    sax->externalSubset = onExternalSubset;
    sax->entityDecl = onEntityDecl;
    sax->unparsedEntityDecl = onUnparsedEntityDecl;
    sax->getParameterEntity = onParameterEntity;
    sax->resolveEntity = onResolveEntity;
    sax->startElementNs = onStartElement;

    xmlParseDocument(ctxt.get());
    if (state.error.errorCode == 0 && !ctxt->wellFormed)
        record(state, ctxt->errNo ? ctxt->errNo : XML_ERR_INTERNAL_ERROR, "The document is not well formed.", 0, 0);
    state.error.url = url;
    ParseOutcome outcome;
    outcome.error = std::move(state.error);
    if (outcome.error.errorCode == 0) {
        outcome.document.reset(ctxt->myDoc);
        ctxt->myDoc = nullptr;
    }
    return outcome;
}

}  // namespace kx::xml
