#include "Platform/report/LayoutRun.h"

#include <algorithm>
#include <iostream>

#include "Platform/ado/Recordset.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Platform/report/DataControl.h"
#include "Platform/report/Label.h"
#include "Platform/report/Layout.h"
#include "Platform/report/Line.h"
#include "Platform/report/OutputFormat.h"
#include "Platform/report/PageFlow.h"
#include "Platform/report/ReportErrors.h"
#include "Platform/report/SubReport.h"
#include "Platform/report/TextBox.h"
#include "Platform/report/TextShaper.h"

namespace kx::report {
namespace {

bool breaksBefore(NewPage newPage) { return newPage == NewPage::Before || newPage == NewPage::BeforeAfter; }
bool breaksAfter(NewPage newPage) { return newPage == NewPage::After || newPage == NewPage::BeforeAfter; }

}  // namespace

LayoutRun::LayoutRun(Layout& layout, PageFlow* flow, const TextShaper& shaper, int left, int width)
    : layout_(layout), flow_(flow), shaper_(shaper), left_(left), width_(width) {}

LayoutRun::~LayoutRun() = default;

void LayoutRun::run() {
    try {
        walk();
    } catch (const std::exception&) {
        restoreDesign();
        reportError();
    }
    restoreDesign();
}

// Event code changes heights and visibility for one printing; the next run starts from the design.
void LayoutRun::restoreDesign() {
    layout_.canvas_.document_ = nullptr;
    for (std::size_t i = 0; i < design_.size(); ++i)
        std::tie(layout_.sections_[i]->height, layout_.sections_[i]->visible) = design_[i];
}

// Called inside a handler: the layout's Error event sees the error, then it goes on to the caller.
void LayoutRun::reportError() {
    ComError error(0, "", "");
    try {
        throw;
    } catch (const std::exception& e) {
        error = toComError(e);
    }
    ErrorEvent event{error.number(), error.description(), error.source(), false};
    if (layout_.onError) {
        try {
            layout_.onError(event);
        } catch (const std::exception&) {
            // An Error event that fails itself changes nothing about the error being reported.
        }
    }
    if (!event.cancelDisplay)
        std::cerr << "report " << layout_.Name() << ": error " << error.number() << " (" << error.source()
                  << "): " << error.description() << '\n';
    throw error;
}

void LayoutRun::walk() {
    layout_.cancelled_ = false;
    design_.clear();
    for (const auto& section : layout_.sections_) design_.emplace_back(section->height, section->visible);
    for (const auto& section : layout_.sections_) {
        if (section->type == SectionType::GroupHeader) groupHeaders_.push_back(section.get());
        if (section->type == SectionType::GroupFooter) groupFooters_.push_back(section.get());
    }
    std::reverse(groupFooters_.begin(), groupFooters_.end());
    for (const auto& section : layout_.sections_)
        for (const auto& control : section->controls)
            if (auto* box = dynamic_cast<TextBox*>(control.get());
                box && (box->summaryType == SummaryType::GrandTotal || box->summaryType == SummaryType::SubTotal))
                totals_[box] = Total{};

    if (flow_) layout_.canvas_.document_ = &flow_->document();  // a sub-report draws on its parent's page
    if (layout_.onReportStart) layout_.onReportStart();
    if (layout_.cancelled_) return;
    readRows();
    // The report header and the first page header show the first row, as later page headers show theirs.
    if (!rows_.empty()) current_ = &rows_.front();
    if (rows_.empty() && layout_.onNoData) layout_.onNoData();
    if (layout_.cancelled_) return;
    if (!flow_) startPages();

    if (!print(first(SectionType::ReportHeader))) return;
    printRows();
    if (layout_.cancelled_) return;
    if (!print(first(SectionType::ReportFooter))) return;
    if (ownFlow_) ownFlow_->finish();
    if (layout_.onReportEnd) layout_.onReportEnd();
}

void LayoutRun::startPages() {
    const PageSettings& settings = layout_.pageSettings;
    Document& document = layout_.document_;
    document.paperWidth = settings.paperSize == kPaperA4       ? kA4Width
                          : settings.paperSize == kPaperLetter ? kLetterWidth
                                                               : static_cast<int>(settings.paperWidth);
    document.paperHeight = settings.paperSize == kPaperA4       ? kA4Height
                           : settings.paperSize == kPaperLetter ? kLetterHeight
                                                                : static_cast<int>(settings.paperHeight);
    if (document.paperWidth <= 0 || document.paperHeight <= 0)
        raiseError(rptErrPaperSize, layout_.Name(),
                   "The paper size " + std::to_string(document.paperWidth) + " x " +
                       std::to_string(document.paperHeight) + " twips has no room for a page");
    document.leftMargin = settings.leftMargin;
    document.rightMargin = settings.rightMargin;
    document.topMargin = settings.topMargin;
    document.bottomMargin = settings.bottomMargin;
    left_ = settings.leftMargin;
    width_ = document.paperWidth - settings.leftMargin - settings.rightMargin;

    const Section* header = first(SectionType::ReportHeader);
    const bool cover = header && header->visible && breaksAfter(header->newPage);
    const Section* footer = first(SectionType::PageFooter);
    const int reserve = footer && footer->visible ? footer->height : 0;
    ownFlow_ = std::make_unique<PageFlow>(document, *this, reserve, cover, layout_.footerOnCover);
    flow_ = ownFlow_.get();
    layout_.canvas_.document_ = &document;
    flow_->begin();
}

void LayoutRun::readRows() {
    const DataControl* data = layout_.dataSource();
    if (!data || !data->recordset || data->recordset->State() != ado::adStateOpen) return;
    ado::Recordset& rs = *data->recordset;
    for (std::size_t i = 0; i < rs.fieldCount(); ++i) columns_.emplace(vb::UCase(rs.fieldInfo(i).name), i);
    // From the current row on, as the recordset was handed over (fresh from a query: the first row).
    for (; !rs.Eof(); rs.MoveNext()) {
        Row row;
        row.reserve(rs.fieldCount());
        for (std::size_t i = 0; i < rs.fieldCount(); ++i) row.push_back(rs.fieldValue(i));
        rows_.push_back(std::move(row));
    }
}

void LayoutRun::printRows() {
    Section* detail = first(SectionType::Detail);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        std::size_t changed = 0;  // the outermost group that starts with this row
        if (i > 0) {
            while (changed < groupHeaders_.size() &&
                   keyOf(*groupHeaders_[changed], rows_[i]) == keyOf(*groupHeaders_[changed], rows_[i - 1]))
                ++changed;
            current_ = &rows_[i - 1];
            printGroupFooters(changed);
            if (layout_.cancelled_) return;
        }
        current_ = &rows_[i];
        printGroupHeaders(i == 0 ? 0 : changed);
        if (layout_.cancelled_) return;
        accumulate();
        if (!print(detail)) return;
    }
    if (rows_.empty()) return;
    current_ = &rows_.back();
    printGroupFooters(0);
}

void LayoutRun::printGroupHeaders(std::size_t from) {
    for (std::size_t g = from; g < groupHeaders_.size(); ++g) {
        for (auto& [box, total] : totals_)
            if (box->summaryType == SummaryType::SubTotal && box->summaryGroup == groupHeaders_[g]->name)
                total = Total{};
        if (!print(groupHeaders_[g])) return;
    }
}

void LayoutRun::printGroupFooters(std::size_t downTo) {
    for (std::size_t g = groupHeaders_.size(); g-- > downTo;)
        if (g < groupFooters_.size() && !print(groupFooters_[g])) return;
}

void LayoutRun::accumulate() {
    for (auto& [box, total] : totals_) {
        const Variant value = box->dataField.empty() ? Variant() : column(box->dataField);
        if (value.isNull() || value.isEmpty()) continue;
        if (box->summaryFunc == SummaryFunc::Sum) total.sum += vb::CDbl(value);
        ++total.count;
    }
}

bool LayoutRun::print(Section* section) {
    if (!section) return true;
    if (breaksBefore(section->newPage)) flow_->breakBefore();
    std::optional<Band> band = format(*section);
    if (layout_.cancelled_) return false;
    if (!band) return true;
    flow_->place(std::move(*band));
    for (const auto& control : section->controls) {
        auto* holder = dynamic_cast<SubReport*>(control.get());
        if (!holder || !holder->visible || !holder->report) continue;
        const int width = holder->place.width > 0 ? holder->place.width : width_ - holder->place.left;
        LayoutRun(*holder->report, flow_, shaper_, left_ + holder->place.left, width).run();
    }
    if (breaksAfter(section->newPage)) flow_->breakAfter();
    return true;
}

std::optional<Band> LayoutRun::formatPageSection(SectionType type) {
    Section* section = first(type);
    return section ? format(*section) : std::nullopt;
}

std::optional<Band> LayoutRun::format(Section& section) {
    for (std::size_t i = 0; i < layout_.sections_.size(); ++i)
        if (layout_.sections_[i].get() == &section) std::tie(section.height, section.visible) = design_[i];
    fill(section);
    if (section.onFormat) section.onFormat();
    if (!section.visible) return std::nullopt;
    return bandOf(section);
}

void LayoutRun::fill(Section& section) {
    for (const auto& control : section.controls) {
        auto* box = dynamic_cast<TextBox*>(control.get());
        if (!box) continue;
        switch (box->summaryType) {
            case SummaryType::PageCount:
                box->value = box->summaryRunning == SummaryRunning::All ? Variant(static_cast<int>(flow_->pageNumber()))
                                                                        : Variant();
                break;
            case SummaryType::GrandTotal:
            case SummaryType::SubTotal: {
                const Total& total = totals_.at(box);
                box->value = box->summaryFunc == SummaryFunc::Sum ? Variant(total.sum) : Variant(total.count);
                break;
            }
            case SummaryType::None:
                if (box->dataField.empty()) continue;  // unbound: event code owns its text
                box->value = column(box->dataField);
                break;
        }
        box->text = formatValue(box->value, box->outputFormat);
    }
}

// The section's controls as items relative to the band's top. A text box that grows pushes down the
// controls that begin below its designed bottom by as much as it grew.
Band LayoutRun::bandOf(const Section& section) const {
    struct Placed {
        const Control* control;
        Rect place;
        int growth = 0;
    };
    std::vector<Placed> placed;
    for (const auto& control : section.controls) {
        if (!control->visible || dynamic_cast<const DataControl*>(control.get()) ||
            dynamic_cast<const SubReport*>(control.get()))
            continue;
        Placed p{control.get(), control->place};
        if (const auto* box = dynamic_cast<const TextBox*>(control.get()); box && box->canGrow)
            p.growth = std::max(0, shaper_.heightOf(box->text, box->font, box->place.width) - box->place.height);
        placed.push_back(p);
    }
    int height = section.height;
    for (Placed& p : placed) {
        int shift = 0;
        for (const Placed& other : placed)
            if (other.growth > 0 && other.control->place.bottom() <= p.control->place.top)
                shift = std::max(shift, other.growth);
        p.place.top += shift;
        p.place.height += p.growth;
        if (shift > 0 || p.growth > 0) height = std::max(height, p.place.bottom());
    }

    // A sub-report's bands carry its layout's name: "arParts.Detail".
    Band band{flow_ == ownFlow_.get() ? section.name : layout_.Name() + "." + section.name, 0, height, {}};
    for (const Placed& p : placed) {
        Rect place = p.place;
        place.left += left_;
        if (const auto* line = dynamic_cast<const Line*>(p.control)) {
            band.items.emplace_back(LineItem{place.left, place.top, place.right(), place.bottom(), line->lineWeight});
        } else if (const auto* label = dynamic_cast<const Label*>(p.control)) {
            TextItem item;
            item.place = place;
            item.text = label->caption;
            item.font = label->font;
            item.alignment = label->alignment;
            item.foreColor = label->foreColor;
            item.backColor = label->backColor;
            band.items.emplace_back(std::move(item));
        } else if (const auto* box = dynamic_cast<const TextBox*>(p.control)) {
            TextItem item;
            item.place = place;
            item.text = box->text;
            item.font = box->font;
            item.alignment = box->alignment;
            item.foreColor = box->foreColor;
            item.backColor = box->backColor;
            item.pageCount = box->summaryType == SummaryType::PageCount && box->summaryRunning != SummaryRunning::All;
            item.pageCountFormat = box->outputFormat;
            band.items.emplace_back(std::move(item));
        }
    }
    return band;
}

Variant LayoutRun::column(const std::string& name) const { return valueIn(current_, name); }

Variant LayoutRun::valueIn(const Row* row, const std::string& name) const {
    if (!row) return Variant();
    const auto it = columns_.find(vb::UCase(name));
    if (it == columns_.end())
        raiseError(rptErrItemNotFound, layout_.Name(), "The layout's rows have no column \"" + name + "\"");
    return (*row)[it->second];
}

std::string LayoutRun::keyOf(const Section& header, const Row& row) const {
    if (header.dataField.empty()) return "";
    const Variant value = valueIn(&row, header.dataField);
    return value.isNull() || value.isEmpty() ? "" : vb::CStr(value);
}

Section* LayoutRun::first(SectionType type) const {
    for (const auto& section : layout_.sections_)
        if (section->type == type) return section.get();
    return nullptr;
}

}  // namespace kx::report
