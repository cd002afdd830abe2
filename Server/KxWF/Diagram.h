// "KxWF03.Diagram": the approval map of one requisition for the approval pages. The chain's steps are
// laid out on a grid (serial runs on the first row, the branches of one parallel section one row
// each), the grid becomes a table of HTML cells with the requester first and the purchase order last,
// and a script hands a clicked box's details to the page's comment field (frame "topframe", form
// "frmMainform", field "comment"). Every value from the database is escaped for where it stands:
// element text, attribute or script string.
#pragma once
#include <array>
#include <vector>

#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxWF03.h"

namespace kx {
class IDateTimeFormatter;
}

namespace kx::wf {

class Diagram : public utility::ClassFrame, public IDiagram {
public:
    Diagram();

    std::int16_t HTMLxMax() const override { return htmlXMax_; }
    std::int16_t HTMLyMax() const override { return htmlYMax_; }
    bool BuildDataStructure(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                            const std::string& mode, std::int16_t SeqNum, Variant& HTML_Result,
                            const std::string& psFontFace, const Variant& p_CustomData = Variant::missing()) override;
    std::string GetHTML(std::int16_t x, std::int16_t y, const Variant& p_CustomData = Variant::missing()) override;
    std::int16_t GetUIType(std::int16_t x, std::int16_t y, const Variant& p_CustomData = Variant::missing()) override;
    bool SetUIType(std::int16_t x, std::int16_t y, const Variant& value,
                   const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

    // One approval step as the map uses it (also the header and reviewer records).
    struct MapStep {
        std::int16_t pathLength = 0;
        std::array<std::int16_t, 51> path{};
        std::string approvalStatusCode;
        std::int16_t approvalStatusId = 0;
        std::string approvalTypeCode;
        Date approveBeginDate;
        Date approveEndDate;
        std::string approverBorgName, approverEmail, approverName, comments;
        std::int16_t nextSeqNum = 0;
        std::int16_t prevSeqNum = 0;
        std::string reqSubmitterName, reviewerName;
        std::int16_t reviewerIndex = 0;
        std::int16_t seqNum = 0;
    };

private:
    struct MapCell {
        std::int16_t uiType = 0;
        std::string html;
    };
    // The map's state for one requisition, cleared at the start of every map.
    void clear();
    void readSteps(const std::shared_ptr<IKxSession>& session, std::int32_t reqId);
    // Lays the steps out on the grid; returns the column and row counts.
    std::pair<std::int16_t, std::int16_t> layOut();
    std::int16_t walkChain(std::int16_t start, std::int16_t target);
    void walkFrom(std::int16_t start, std::int16_t target);
    void placeRun(std::int16_t column, std::int16_t row, std::int16_t head);
    void readHeader(const std::shared_ptr<IKxSession>& session, std::int32_t reqId);
    std::string reviewerStrip(const std::shared_ptr<IKxSession>& session, std::int32_t reqId);

    bool BuildHTML(std::int16_t columns, std::int16_t rows, const std::shared_ptr<IKxSession>& session);
    std::string BuildHTMLTableDetail(std::int16_t kind, const MapStep& record,
                                     const std::shared_ptr<IKxSession>& session);
    std::string stepBox(std::int16_t kind, const MapStep& step, const std::shared_ptr<IKxSession>& session);
    std::string requesterBox(const MapStep& header, const std::shared_ptr<IKxSession>& session);
    std::string orderBox(const MapStep& header, const std::shared_ptr<IKxSession>& session);
    std::string reviewerBox(const MapStep& reviewer, const std::shared_ptr<IKxSession>& session);
    std::string detailScript(const std::shared_ptr<IKxSession>& session, Date now);
    // The opening of a coloured box with its status icon, shared by the requester and order boxes.
    std::string headerBoxOpening(std::int16_t status);
    std::string shownDate(const std::shared_ptr<IKxSession>& session, Date value);
    std::string label(const std::shared_ptr<IKxSession>& session, std::int16_t message, const char* text);

    MapStep& step(std::int32_t index);
    MapStep& grid(std::int32_t column, std::int32_t row);
    MapCell& cell(std::int32_t x, std::int32_t y);
    static std::int16_t& pathEntry(MapStep& step, std::int32_t index);

    std::int16_t walkDepth_ = 0;
    std::int16_t walkOwner_ = 0;
    std::int16_t stepCount_ = 0;
    std::vector<MapStep> steps_;
    std::vector<MapStep> grid_;
    std::vector<MapCell> cells_;
    std::int16_t htmlXMax_ = 0;
    std::int16_t htmlYMax_ = 0;
    std::int16_t firstStep_ = 0, splitStep_ = 0, joinStep_ = 0;
    bool hasSplit_ = false, hasJoin_ = false;
    std::array<std::string, 11> statusColor_, statusImage_, statusLabel_;
    std::string mode_, fontFace_;
    std::int16_t focusSeqNum_ = 0;
    Date minBeginDate_, maxEndDate_;
    std::int16_t headerStatusId_ = 0;
    Date headerSubmitDate_;
    std::shared_ptr<IDateTimeFormatter> formatter_;  // one per map
};

}  // namespace kx::wf
