/*
 * Turns a supplier's XML order response into a header object and a list of line items, and passes
 * both to the collector that saves them. Deserialize drives the steps in order: load the document,
 * read header, summary and lines into one Gathered, then hand over. Each reading step catches its
 * own failure and records it in error_, and Deserialize checks error_ after each one, so a faulty
 * document stops before anything reaches the collector. Failures inside that sequence end in the
 * log and are not raised to the caller. The object keeps its document, error and trace objects
 * between calls, so error_ is cleared at the start of each.
 */
#include "Server/KxPOResDeserializer/POResDeserializer.h"

#include <array>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string_view>
#include <vector>

#include "Database/procedures/QuantityColumn.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbErrors.h"
#include "Platform/win/InstallRoot.h"
#include "Server/KxPOResDeserializer/POResponseHeader.h"
#include "Server/KxPOResDeserializer/POResponseItems.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxClassFactory03.h"

namespace kx::poresdeserializer {
namespace {

// One number per step, so the recorded number tells which step failed. It replaces the number of
// the error that was caught; only that error's description and source are kept. The cast is needed
// because the literal does not fit a signed 32-bit integer.
constexpr std::int32_t kItemFault = static_cast<std::int32_t>(0x8004012C);
constexpr std::int32_t kFillFault = static_cast<std::int32_t>(0x8004012D);
constexpr std::int32_t kHeaderFault = static_cast<std::int32_t>(0x8004012E);
constexpr std::int32_t kLoadFault = static_cast<std::int32_t>(0x8004012F);
constexpr std::int32_t kSummaryFault = static_cast<std::int32_t>(0x80040130);
constexpr const char* kSource = "POResDeserializer";

using xml::NodeRef;

// Follows the names one level at a time and does not stop at a missing element, so it relies on
// child() of an empty node giving an empty node again.
NodeRef descendant(NodeRef node, std::initializer_list<const char*> path) {
    for (const char* name : path) node = node.child(name);
    return node;
}

// The text of an element: that of its first child node; Empty when it has none, "" when it is absent.
Variant textOf(NodeRef element) {
    // The two results differ for callers: handOver leaves OrderError unset for an Empty value but
    // sets it for "". numberOf reads both as 0.
    if (!element) return Variant(std::string());
    const NodeRef first = element.firstChild();
    if (!first) return Variant();
    return Variant(first.text());
}

Variant textAt(NodeRef node, std::initializer_list<const char*> path) { return textOf(descendant(node, path)); }

// A reference of the order: "" when the reference or its Reference element is absent.
Variant referenceOf(NodeRef references, const char* name, const char* field) {
    // Only a missing OrderReference is a fault. A missing account, buyer or supplier reference
    // inside it is accepted as "".
    if (!references) raiseError(vbErrObjectNotSet, kSource, "The response has no OrderReference.");
    const NodeRef reference = descendant(references, {name, "Reference"});
    return reference ? textAt(reference, {field}) : Variant(std::string());
}

// yyyymmdd?hh?mm?ss as yyyy/mm/dd hh:mm:ss, piece by piece, nothing checked.
std::string reformattedDate(const std::string& s) {
    // Positions count from 1. The guard matters because substr throws when its start lies past the
    // end; a short text gives empty pieces instead.
    const auto piece = [&](std::size_t from, std::size_t length) {
        return from - 1 < s.size() ? s.substr(from - 1, length) : std::string();
    };
    // "20240131T10:20:30" becomes "2024/01/31 10:20:30": positions 9, 12 and 15 are separators and
    // are skipped whatever they hold. An empty text still yields the fixed punctuation, "// ::".
    return piece(1, 4) + "/" + piece(5, 2) + "/" + piece(7, 2) + " " + piece(10, 2) + ":" + piece(13, 2) + ":" +
           piece(16, 2);
}

// A number, whole: [+-]digits[.digits] or [+-].digits, with an optional exponent e[+-]digits. A
// supplier's document is data, not script: Val's hexadecimal (&H) and octal (&O) forms are no amounts.
bool isDecimalNumber(std::string_view s) {
    std::size_t i = 0;
    const auto sign = [&] {
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    };
    // Moves past a run of digits and tells whether there was at least one, which is how the checks
    // below notice a missing part.
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i > from;
    };
    sign();
    const bool whole = digits();
    const bool point = i < s.size() && s[i] == '.';
    if (point) ++i;
    const bool fraction = point && digits();
    // One side of the point is enough: "5", "5." and ".5" pass, while "", "+" and "." do not.
    if (!whole && !fraction) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        sign();
        if (!digits()) return false;
    }
    // Anything left over refuses the text, so "12abc" and "1,5" fail although they begin with a
    // number.
    return i == s.size();
}

// What a value of the response may be. A quantity or price is not below 0, as the buyer's own quantity
// update refuses one, and stays below what its column holds: a quantity what a quantity column holds as
// it receives the value (QuantityColumn.h: 999999999999999.9 would be stored as 1E15), a price Currency
// (CCur's bound). The variance is a difference: any sign, bounded by its line.
struct Range {
    bool negative;
    double beyond;  // the first value refused as too large, but for a quantity
    bool quantity;  // bounded by the quantity column
};
// The 0 is not a limit here: with quantity set, tooLarge asks fitsQuantityColumn and never looks
// at beyond.
constexpr Range kQuantity{false, 0, true};
constexpr Range kPrice{false, 922337203685477.5808, false};
// No finite value reaches infinity, so the size check lets each variance through; checkVariance
// sets the real bounds once the quantity is known.
constexpr Range kDifference{true, std::numeric_limits<double>::infinity(), false};

bool tooLarge(double value, Range range) {
    return range.quantity ? !db::fitsQuantityColumn(value) : value >= range.beyond;
}

// A value's refusal: "Line n: the <what> '<text as given>' <why>". Made only when a value is refused.
[[noreturn]] void refuse(std::int32_t number, std::int32_t line, const char* what, const Variant& text,
                         const char* why) {
    raiseError(number, kSource,
               "Line " + std::to_string(line + 1) + ": the " + what + " '" + vb::CStr(text) + "' " + why);
}

// A price or quantity: the text without blanks, tabs and line breaks, wholly a number ("" is 0),
// within its range.
double numberOf(const Variant& text, std::int32_t line, const char* what, Range range) {
    // Text that is not a string, such as the Empty of an element without content, is converted
    // first. The original is kept for the refusal message.
    const std::string converted = text.isString() ? std::string() : vb::CStr(text);
    std::string s;
    for (char c : text.isString() ? text.rawString() : converted)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') s += c;
    // Must come before the number check, which refuses an empty text. A missing or blank amount
    // therefore counts as 0, and "1 250" is read as 1250.
    if (s.empty()) return 0;
    if (!isDecimalNumber(s)) refuse(vbErrTypeMismatch, line, what, text, "is not a number.");
    double value = 0;
    // A text can be well formed and still not fit, such as "1e999". The error is replaced by a
    // refusal that names the line and the value.
    try {
        value = vb::Val(s);
    } catch (const ComError&) {
        refuse(vbErrOverflow, line, what, text, "is too large.");  // beyond a double
    }
    if (!range.negative && value < 0) refuse(vbErrInvalidCall, line, what, text, "is negative.");
    if (tooLarge(value, range)) refuse(vbErrOverflow, line, what, text, "is too large.");
    return value;
}

// The variance against its line's quantity: the back order is the variance negated and the quantity in
// stock the quantity plus the variance, so a variance above 0 or below the quantity negated would make
// one of them negative.
void checkVariance(double variance, double quantity, std::int32_t line, const Variant& text) {
    // With quantity 10, a variance of -3 means 3 on back order and 7 in stock. -10 is still
    // accepted (nothing in stock); -11 and 1 are refused. The quantity is already known not to be
    // negative, since numberOf refused that.
    if (variance > 0) refuse(vbErrInvalidCall, line, "variance", text, "would make the back order negative.");
    if (variance < -quantity)
        refuse(vbErrInvalidCall, line, "variance", text, "would make the in-stock quantity negative.");
}

// The text of the first child node or the first attribute of L/name/Price/UnitPrice; "" when absent.
Variant priceOf(NodeRef line, const char* name, bool currency) {
    const NodeRef unitPrice = descendant(line, {name, "Price", "UnitPrice"});
    // The currency is taken from whichever attribute comes first; its name is not checked.
    const NodeRef first = currency ? unitPrice.firstAttribute() : unitPrice.firstChild();
    return Variant(first ? first.text() : std::string());
}

// Entry i names the property that receives Gathered::header[i]. headerStep and summaryStep write
// by index, so a change of order here must be made there too.
constexpr const char* kHeaderSlots[] = {"Status",
                                        "POIssueDate",
                                        "AccountNumber",
                                        "AccountDate",
                                        "BuyerReferenceNumber",
                                        "BuyerReferenceDate",
                                        "SupplierReferenceNumber",
                                        "SupplierReferenceDate",
                                        "SupplierNote",
                                        "CurrencyCode",
                                        "LangCode",
                                        "OrderError"};

// The places in the line record of the properties the reader fills, found by name once.
struct LinePlaces {
    std::size_t number, partNum, partExt, buyerPrice, orderQty, backOrderQty, uom, supplierPrice, currency, variance,
        priceError, availabilityError, note;
};
// The values are listed in the order of the members of LinePlaces. All have the same type, so two
// swapped entries would compile and put values into the wrong properties. "SuppplierNote", with
// its three p's, is the name looked up. The search runs on first use, inside lineStep's try, so a
// failure there is recorded as a line fault.
const LinePlaces& linePlaces() {
    static const LinePlaces places = [] {
        const auto at = [](const char* name) { return ResponseRecord::placeOf(POResponseItem::properties(), name); };
        return LinePlaces{at("LineItemNum"),    at("SupplierPartNum"),   at("SupplierPartExt"),
                          at("BuyerUnitPrice"), at("OrderQty"),          at("BackOrderQty"),
                          at("UOMCode"),        at("SupplierUnitPrice"), at("SupplierUnitPriceCurrency"),
                          at("VarianceQty"),    at("PriceError"),        at("AvailabilityError"),
                          at("SuppplierNote")};
    }();
    return places;
}

// The folder whose files a reference may name.
std::string intakeFolder() { return (win::InstallRoot::path() / "responses").string(); }

}  // namespace

// Holds what the steps read from one document and lives for one Deserialize call, so a failed
// document leaves nothing behind for the next. Header values not written stay Empty.
struct POResDeserializer::Gathered {
    std::array<Variant, 13> header;
    // Filled line by line; handed over only when every line was read.
    std::shared_ptr<POResponseItems> items = std::make_shared<POResponseItems>();
};

POResDeserializer::POResDeserializer() : error_(createThroughFactory<IKxError>("KxUtility03.KxError")) {}

void POResDeserializer::trace(const std::string& message) {
    // Created on first use and by class name, which lets the test fixture put its recording trace
    // in place. A failure to create it goes to the caller of trace.
    if (!trace_) trace_ = queryInterface<IKxPOTrace>(createObject("KxTraceLog.KxPOTrace"));
    trace_->TraceMessage(Type_Information, Cat_PoResponse, message);
}

void POResDeserializer::setError(const std::string& location, std::int32_t number, const std::string& description,
                                 const std::string& source) {
    // Runs inside the catch blocks of the steps, so an exception from here would escape them. The
    // number is set first: if a later setter fails, failOnRecordedFault still sees the fault.
    try {
        error_->setNumber(number);
        error_->setDescription(description);
        error_->setLocation(location + " " + source);
    } catch (...) {}
}

// Turns a fault that a step recorded back into an exception, because the steps themselves return
// normally after failing. Call it after each step whose result the next one depends on.
void POResDeserializer::failOnRecordedFault() const {
    if (error_->Number() != 0) raiseError(error_->Number(), "", error_->Description());
}

NodeRef POResDeserializer::loadedDocument(const std::string& xml) {
    // The document object is set up once and reused; each later call only loads new content into
    // it.
    if (!document_) {
        document_ = queryInterface<xml::Document>(createObject(xml::kDocumentProgId));
        document_->setAsync(false);
        document_->setProhibitDTD(true);
        try {
            document_->allowLoadsFrom(intakeFolder());
        } catch (const ComError&) {
            // No intake folder: no file is read at all.
        }
    }
    // Only a text whose very first character is "<" is parsed as XML. Anything else, even XML
    // after a leading blank, is taken as the name of a file to load.
    const bool loaded = xml.rfind('<', 0) == 0 ? document_->loadXML(xml) : document_->load(xml);
    if (!loaded) raiseError(kLoadFault, kSource, "Could not load POResponse xml sucessfully ");
    return document_->root();
}

void POResDeserializer::headerStep(NodeRef header, Gathered& gathered) {
    try {
        gathered.header[0] = textAt(header, {"ActionRequestOrNotification"});
        gathered.header[1] = Variant(reformattedDate(vb::CStr(textAt(header, {"POIssuedDate"}))));
        // The two reads above run before this check, but their values are dropped with the rest
        // once the fault is recorded.
        if (!header) raiseError(vbErrObjectNotSet, kSource, "The response has no OrderResponseHeader.");
        const NodeRef references = header.child("OrderReference");
        // Fills slots 2 to 7, number before date: account 2 and 3, buyer 4 and 5, supplier 6 and
        // 7, matching kHeaderSlots.
        int slot = 2;
        for (const char* name : {"AccountCode", "BuyerRefNum", "SupplierRefNum"})
            for (const char* field : {"RefNum", "RefDate"})
                gathered.header[slot++] = referenceOf(references, name, field);
        gathered.header[8] = textAt(header, {"SupplierNote"});
        gathered.header[9] = textAt(header, {"OrderCurrency"});
        gathered.header[10] = textAt(header, {"OrderLanguage"});
    } catch (...) {
        const ComError e = utility::currentError();
        setError("Deserailizer:GetHeaderData", kHeaderFault, e.description(), e.source());
    }
}

void POResDeserializer::summaryStep(NodeRef summary, Gathered& gathered) {
    try {
        // The summary is optional. Without error info, slot 11 stays Empty and handOver skips it.
        const NodeRef info = summary.child("OrderResponseErrorInfo");
        if (info) gathered.header[11] = textAt(info, {"ErrorInfo", "CompletionCode"});
    } catch (...) {
        const ComError e = utility::currentError();
        setError("Deserailizer:GetSummaryData", kSummaryFault, e.description(), e.source());
    }
}

void POResDeserializer::lineStep(const std::vector<_xmlNode*>& lines, Gathered& gathered) {
    try {
        const LinePlaces& at = linePlaces();
        const auto count = static_cast<std::int32_t>(lines.size());
        for (std::int32_t i = 0; i < count; ++i) {
            const NodeRef line(lines[static_cast<std::size_t>(i)]);
            const NodeRef base = line.child("BaseItemDetail");
            // The record joins the list before it is filled. If this line fails, the list holds a
            // partly filled record, but it is never handed over, since Deserialize stops at the
            // recorded fault.
            const auto record = gathered.items->Add();
            const auto put = [&record](std::size_t place, Variant value) { record->letAt(place, std::move(value)); };
            put(at.number, textAt(base, {"LineItemNum"}));
            if (!base)
                raiseError(vbErrObjectNotSet, kSource, "Line " + std::to_string(i + 1) + " has no BaseItemDetail.");
            put(at.partNum, textAt(base, {"SupplierPartNum", "PartNum", "PartID"}));
            put(at.partExt, textAt(base, {"SupplierPartNum", "PartNum", "PartIDExt"}));
            // Variance and quantity are both read before either is stored, because the variance
            // can only be judged against the quantity. Its text is kept for the refusal message.
            const Variant varianceText = textAt(line, {"VarianceQuantity", "OrderedQtyDifference"});
            const double variance = numberOf(varianceText, i, "variance", kDifference);
            const double quantity = numberOf(textAt(base, {"Quantity", "Qty"}), i, "quantity", kQuantity);
            checkVariance(variance, quantity, i, varianceText);
            put(at.variance, Variant(variance));
            put(at.orderQty, Variant(quantity));
            Variant uom = textAt(base, {"Quantity", "UnitOfMeasure", "UOM"});
            // "Other" is a placeholder: the supplier's own unit is then in UOMOther. The type is
            // tested first because an element without content gives Empty, not a string.
            if (uom.isString() && uom.rawString() == "Other")
                uom = textAt(base, {"Quantity", "UnitOfMeasure", "UOMOther"});
            put(at.uom, std::move(uom));
            const NodeRef backOrder = descendant(base, {"MaxBackOrderQuantity", "Quantity"});
            put(at.backOrderQty, Variant(numberOf(backOrder ? textAt(backOrder, {"Qty"}) : Variant("0"), i,
                                                  "back-order quantity", kQuantity)));
            put(at.supplierPrice,
                Variant(numberOf(priceOf(line, "SupplierExpectedUnitPrice", false), i, "supplier's price", kPrice)));
            put(at.currency, priceOf(line, "SupplierExpectedUnitPrice", true));
            put(at.buyerPrice,
                Variant(numberOf(priceOf(line, "BuyerExpectedUnitPrice", false), i, "buyer's price", kPrice)));
            // Both error blocks are optional and read alike; a missing block stores "", which
            // leaves the line without an error code.
            for (const auto& [place, info] : {std::pair{at.priceError, "PriceErrorInfo"},
                                              std::pair{at.availabilityError, "AvailabilityErrorInfo"}}) {
                const NodeRef errorInfo = line.child(info);
                put(place, errorInfo ? textAt(errorInfo, {"ErrorInfo", "CompletionCode"}) : Variant(std::string()));
            }
            put(at.note, textAt(line, {"SupplierNote"}));
        }
    } catch (...) {
        const ComError e = utility::currentError();
        setError("Deserailizer:GetItemData", kItemFault, e.description(), e.source());
    }
}

void POResDeserializer::handOver(const std::string& refId, const Gathered& gathered) {
    auto header = std::make_shared<POResponseHeader>();
    try {
        for (std::size_t slot = 0; slot < std::size(kHeaderSlots); ++slot) {
            if (slot == 11 && gathered.header[11].isEmpty()) continue;  // no summary: OrderError stays unset
            header->let(kHeaderSlots[slot], gathered.header[slot]);
        }
    } catch (...) {
        const ComError e = utility::currentError();
        setError("Deserializer:PutinObject", kFillFault, e.description(), e.source());
        trace(
            "Failure of putting the Purchase Order Response XML Document data to the Purcahse Order Response "
            "object");
        // Returns without calling the collector. The fault stays in error_ until the next
        // Deserialize clears it.
        return;
    }
    trace("Data for all trasfered from Document to POResponse Object");
    const ObjectPtr collector = createObject("KxPOResAck03.POResCollector");
    callMember(collector, "SavePOResData", {Variant(refId), Variant(header), Variant(gathered.items)});
    // The collector also reports failure through its Error object, so a call that returns normally
    // is not yet a success. A number other than 0 is raised here and ends in Deserialize's log.
    const ObjectPtr error = getProperty(collector, "Error").rawObject();
    const std::int32_t number = vb::CLng(getProperty(error, "Number"));
    if (number != 0)
        raiseError(
            number, "",
            vb::CStr(getProperty(error, "Description")) + " Location :" + vb::CStr(getProperty(error, "Location")));
}

// The last two parameters are accepted but not used.
void POResDeserializer::Deserialize(const std::string& Responsexml, const std::string& strRefId, const std::string&,
                                    const std::string&) {
    // A fault of an earlier document must not fail this one.
    error_->setNumber(0);
    error_->setDescription("");
    error_->setLocation("");
    // This first trace call also creates trace_, which the catch block below uses without checking
    // it. Keep it ahead of the try.
    trace("Begin Executing Parser");
    try {
        const NodeRef root = loadedDocument(Responsexml);
        trace("Loaded the Document from xml sucessfully");
        Gathered gathered;
        headerStep(root.child("OrderResponseHeader"), gathered);
        failOnRecordedFault();
        summaryStep(root.child("OrderResponseSummary"), gathered);
        failOnRecordedFault();
        const NodeRef list = root.child("ListOfOrderResponseDetail");
        if (!list) raiseError(vbErrObjectNotSet, kSource, "The response has no ListOfOrderResponseDetail.");
        // Each node returned counts as one order line, whatever its name. An empty list is
        // accepted and handed over with no items.
        const std::vector<_xmlNode*> lines = list.children();
        // Checked before any line is read; exactly 32767 lines still pass.
        if (lines.size() > 32767) raiseError(vbErrOverflow, kSource, "The response has more than 32767 lines.");
        trace("Loaded the Document from xml sucessfully");
        lineStep(lines, gathered);
        failOnRecordedFault();
        handOver(strRefId, gathered);
    } catch (...) {
        // The exception ends here, so the caller gets a normal return and the reason is found in
        // the log.
        const ComError e = utility::currentError();
        trace_->LogEvent(Type_Information, Cat_PoResponse, ID_String, e.description(), "");
    }
    trace("Exiting the deserailizer module");
}

const DispatchTable& POResDeserializer::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<POResDeserializer>().method("Deserialize", &POResDeserializer::Deserialize).build();
    return table;
}

KX_REGISTER_CLASS("KxPOResDeserializer03.POResDeserializer", POResDeserializer);

}  // namespace kx::poresdeserializer
