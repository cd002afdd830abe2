#include "Server/KxPOResDeserializer/POResDeserializer.h"

#include <array>
#include <initializer_list>
#include <iterator>
#include <regex>
#include <vector>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbErrors.h"
#include "Platform/win/InstallRoot.h"
#include "Server/KxPOResDeserializer/POResponseHeader.h"
#include "Server/KxPOResDeserializer/POResponseItems.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxClassFactory03.h"

namespace kx::poresponse {
namespace {

constexpr std::int32_t kItemFault = static_cast<std::int32_t>(0x8004012C);
constexpr std::int32_t kFillFault = static_cast<std::int32_t>(0x8004012D);
constexpr std::int32_t kHeaderFault = static_cast<std::int32_t>(0x8004012E);
constexpr std::int32_t kLoadFault = static_cast<std::int32_t>(0x8004012F);
constexpr std::int32_t kSummaryFault = static_cast<std::int32_t>(0x80040130);
constexpr const char* kSource = "POResDeserializer";

// The element's child element of that name, or nothing (also for no element).
ObjectPtr child(const ObjectPtr& node, const std::string& name) {
    if (!node) return nullptr;
    return callMember(node, "selectSingleNode", {Variant(name)}).rawObject();
}

ObjectPtr descendant(ObjectPtr node, std::initializer_list<const char*> path) {
    for (const char* name : path) node = child(node, name);
    return node;
}

// The text of an element: that of its first child node; Empty when it has none, "" when it is absent.
Variant textOf(const ObjectPtr& element) {
    if (!element) return Variant(std::string());
    const ObjectPtr children = getProperty(element, "childNodes").rawObject();
    if (vb::CLng(getProperty(children, "length")) == 0) return Variant();
    return getProperty(callMember(children, "item", {Variant(0)}).rawObject(), "text");
}

Variant textAt(const ObjectPtr& node, std::initializer_list<const char*> path) { return textOf(descendant(node, path)); }

// A reference of the order: "" when the reference or its Reference element is absent.
Variant referenceOf(const ObjectPtr& references, const char* name, const char* field) {
    if (!references) raiseError(vbErrObjectNotSet, kSource, "The response has no OrderReference.");
    const ObjectPtr reference = descendant(references, {name, "Reference"});
    return reference ? textAt(reference, {field}) : Variant(std::string());
}

// yyyymmdd?hh?mm?ss as yyyy/mm/dd hh:mm:ss, piece by piece, nothing checked.
std::string reformattedDate(const std::string& s) {
    const auto piece = [&](std::size_t from, std::size_t length) {
        return from - 1 < s.size() ? s.substr(from - 1, length) : std::string();
    };
    return piece(1, 4) + "/" + piece(5, 2) + "/" + piece(7, 2) + " " + piece(10, 2) + ":" + piece(13, 2) + ":" +
           piece(16, 2);
}

// A price or quantity: the text without blanks, tabs and line breaks, wholly a number ("" is 0).
double numberOf(const Variant& text, std::int32_t line, const char* what) {
    std::string s;
    for (char c : vb::CStr(text))
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') s += c;
    static const std::regex number(R"([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?|&[hH][0-9a-fA-F]+|&[oO][0-7]+)");
    if (!s.empty() && !std::regex_match(s, number))
        raiseError(vbErrTypeMismatch, kSource,
                   "Line " + std::to_string(line + 1) + ": the " + what + " '" + vb::CStr(text) + "' is not a number.");
    return vb::Val(s);
}

// The text of the first child node or the first attribute of L/name/Price/UnitPrice; "" when absent.
Variant priceOf(const ObjectPtr& line, const char* name, bool currency) {
    const ObjectPtr unitPrice = descendant(line, {name, "Price", "UnitPrice"});
    if (!unitPrice) return Variant(std::string());
    const ObjectPtr list = getProperty(unitPrice, currency ? "attributes" : "childNodes").rawObject();
    if (!list || vb::CLng(getProperty(list, "length")) == 0) return Variant(std::string());
    return getProperty(callMember(list, "item", {Variant(0)}).rawObject(), "text");
}

// The line properties, by the column of the gathering table that fills each.
struct LineColumn {
    int column;
    const char* property;
};
constexpr LineColumn kLineColumns[] = {
    {0, "LineItemNum"},      {1, "SupplierPartNum"},   {2, "SupplierPartExt"},   {3, "BuyerUnitPrice"},
    {5, "OrderQty"},         {6, "BackOrderQty"},      {7, "UOMCode"},           {8, "SupplierUnitPrice"},
    {9, "SupplierUnitPriceCurrency"}, {10, "VarianceQty"}, {12, "PriceError"}, {13, "AvailabilityError"},
    {14, "SuppplierNote"},
};
constexpr const char* kHeaderSlots[] = {"Status",       "POIssueDate",          "AccountNumber",
                                        "AccountDate",  "BuyerReferenceNumber", "BuyerReferenceDate",
                                        "SupplierReferenceNumber", "SupplierReferenceDate", "SupplierNote",
                                        "CurrencyCode", "LangCode",             "OrderError"};

// The folder whose files a reference may name.
std::string intakeFolder() { return (win::InstallRoot::path() / "responses").string(); }

}  // namespace

struct POResDeserializer::Gathered {
    std::array<Variant, 13> header;
    std::vector<std::array<Variant, 16>> lines;
};

POResDeserializer::POResDeserializer() : error_(createThroughFactory<IKxError>("KxUtility03.KxError")) {}

void POResDeserializer::trace(const std::string& message) {
    if (!trace_) trace_ = queryInterface<IKxPOTrace>(createObject("KxTraceLog.KxPOTrace"));
    trace_->TraceMessage(Type_Information, Cat_PoResponse, message);
}

void POResDeserializer::setError(const std::string& location, std::int32_t number, const std::string& description,
                                 const std::string& source) {
    try {
        error_->setNumber(number);
        error_->setDescription(description);
        error_->setLocation(location + " " + source);
    } catch (...) {}
}

void POResDeserializer::failOnRecordedFault() const {
    if (error_->Number() != 0) raiseError(error_->Number(), "", error_->Description());
}

ObjectPtr POResDeserializer::loadedDocument(const std::string& xml) {
    if (!document_) {
        document_ = createObject("MSXML2.DOMDocument");
        letProperty(document_, "async", Variant(false));
        letProperty(document_, "prohibitDTD", Variant(true));
        try {
            callMember(document_, "allowLoadsFrom", {Variant(intakeFolder())});
        } catch (const ComError&) {
            // No intake folder: no file is read at all.
        }
    }
    const bool loaded = xml.rfind('<', 0) == 0 ? vb::CBool(callMember(document_, "loadXML", {Variant(xml)}))
                                                : vb::CBool(callMember(document_, "load", {Variant(xml)}));
    if (!loaded) raiseError(kLoadFault, kSource, "Could not load POResponse xml sucessfully ");
    return getProperty(document_, "documentElement").rawObject();
}

void POResDeserializer::headerStep(const ObjectPtr& header, Gathered& gathered) {
    try {
        gathered.header[0] = textAt(header, {"ActionRequestOrNotification"});
        gathered.header[1] = Variant(reformattedDate(vb::CStr(textAt(header, {"POIssuedDate"}))));
        if (!header) raiseError(vbErrObjectNotSet, kSource, "The response has no OrderResponseHeader.");
        const ObjectPtr references = child(header, "OrderReference");
        int slot = 2;
        for (const char* name : {"AccountCode", "BuyerRefNum", "SupplierRefNum"})
            for (const char* field : {"RefNum", "RefDate"}) gathered.header[slot++] = referenceOf(references, name, field);
        gathered.header[8] = textAt(header, {"SupplierNote"});
        gathered.header[9] = textAt(header, {"OrderCurrency"});
        gathered.header[10] = textAt(header, {"OrderLanguage"});
    } catch (...) {
        const ComError e = utility::currentError();
        setError("Deserailizer:GetHeaderData", kHeaderFault, e.description(), e.source());
    }
}

void POResDeserializer::summaryStep(const ObjectPtr& summary, Gathered& gathered) {
    try {
        const ObjectPtr info = child(summary, "OrderResponseErrorInfo");
        if (info) gathered.header[11] = textAt(info, {"ErrorInfo", "CompletionCode"});
    } catch (...) {
        const ComError e = utility::currentError();
        setError("Deserailizer:GetSummaryData", kSummaryFault, e.description(), e.source());
    }
}

void POResDeserializer::lineStep(const ObjectPtr& list, std::int32_t count, Gathered& gathered) {
    try {
        const ObjectPtr nodes = getProperty(list, "childNodes").rawObject();
        gathered.lines.resize(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            const ObjectPtr line = callMember(nodes, "item", {Variant(i)}).rawObject();
            const ObjectPtr base = child(line, "BaseItemDetail");
            auto& row = gathered.lines[static_cast<std::size_t>(i)];
            row[0] = textAt(base, {"LineItemNum"});
            if (!base)
                raiseError(vbErrObjectNotSet, kSource, "Line " + std::to_string(i + 1) + " has no BaseItemDetail.");
            row[1] = textAt(base, {"SupplierPartNum", "PartNum", "PartID"});
            row[2] = textAt(base, {"SupplierPartNum", "PartNum", "PartIDExt"});
            row[10] = Variant(numberOf(textAt(line, {"VarianceQuantity", "OrderedQtyDifference"}), i, "variance"));
            row[5] = Variant(numberOf(textAt(base, {"Quantity", "Qty"}), i, "quantity"));
            row[7] = textAt(base, {"Quantity", "UnitOfMeasure", "UOM"});
            if (row[7].isString() && row[7].rawString() == "Other")
                row[7] = textAt(base, {"Quantity", "UnitOfMeasure", "UOMOther"});
            const ObjectPtr backOrder = descendant(base, {"MaxBackOrderQuantity", "Quantity"});
            row[6] = Variant(numberOf(backOrder ? textAt(backOrder, {"Qty"}) : Variant("0"), i, "back-order quantity"));
            row[8] = Variant(numberOf(priceOf(line, "SupplierExpectedUnitPrice", false), i, "supplier's price"));
            row[9] = priceOf(line, "SupplierExpectedUnitPrice", true);
            row[3] = Variant(numberOf(priceOf(line, "BuyerExpectedUnitPrice", false), i, "buyer's price"));
            for (const auto& [column, info] : {std::pair{12, "PriceErrorInfo"}, std::pair{13, "AvailabilityErrorInfo"}}) {
                const ObjectPtr errorInfo = child(line, info);
                row[static_cast<std::size_t>(column)] =
                    errorInfo ? textAt(errorInfo, {"ErrorInfo", "CompletionCode"}) : Variant(std::string());
            }
            row[14] = textAt(line, {"SupplierNote"});
        }
    } catch (...) {
        const ComError e = utility::currentError();
        setError("Deserailizer:GetItemData", kItemFault, e.description(), e.source());
    }
}

void POResDeserializer::handOver(const std::string& refId, const Gathered& gathered) {
    auto header = std::make_shared<POResponseHeader>();
    auto items = std::make_shared<POResponseItems>();
    try {
        for (std::size_t slot = 0; slot < std::size(kHeaderSlots); ++slot) {
            if (slot == 11 && gathered.header[11].isEmpty()) continue;  // no summary: OrderError stays unset
            header->let(kHeaderSlots[slot], gathered.header[slot]);
        }
        for (const auto& row : gathered.lines) {
            const auto line = items->Add();
            for (const LineColumn& c : kLineColumns) line->let(c.property, row[static_cast<std::size_t>(c.column)]);
        }
    } catch (...) {
        const ComError e = utility::currentError();
        setError("Deserializer:PutinObject", kFillFault, e.description(), e.source());
        trace("Failure of putting the Purchase Order Response XML Document data to the Purcahse Order Response "
              "object");
        return;
    }
    trace("Data for all trasfered from Document to POResponse Object");
    const ObjectPtr collector = createObject("KxPOResAck03.POResCollector");
    callMember(collector, "SavePOResData", {Variant(refId), Variant(header), Variant(items)});
    const ObjectPtr error = getProperty(collector, "Error").rawObject();
    const std::int32_t number = vb::CLng(getProperty(error, "Number"));
    if (number != 0)
        raiseError(number, "",
                   vb::CStr(getProperty(error, "Description")) + " Location :" + vb::CStr(getProperty(error, "Location")));
}

void POResDeserializer::Deserialize(const std::string& Responsexml, const std::string& strRefId, const std::string&,
                                    const std::string&) {
    // A fault of an earlier document must not fail this one.
    error_->setNumber(0);
    error_->setDescription("");
    error_->setLocation("");
    trace("Begin Executing Parser");
    try {
        const ObjectPtr root = loadedDocument(Responsexml);
        trace("Loaded the Document from xml sucessfully");
        Gathered gathered;
        headerStep(child(root, "OrderResponseHeader"), gathered);
        failOnRecordedFault();
        summaryStep(child(root, "OrderResponseSummary"), gathered);
        failOnRecordedFault();
        const ObjectPtr list = child(root, "ListOfOrderResponseDetail");
        if (!list) raiseError(vbErrObjectNotSet, kSource, "The response has no ListOfOrderResponseDetail.");
        const std::int32_t count = vb::CLng(getProperty(getProperty(list, "childNodes").rawObject(), "length"));
        if (count > 32767) raiseError(vbErrOverflow, kSource, "The response has more than 32767 lines.");
        trace("Loaded the Document from xml sucessfully");
        lineStep(list, count, gathered);
        failOnRecordedFault();
        handOver(strRefId, gathered);
    } catch (...) {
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

}  // namespace kx::poresponse
