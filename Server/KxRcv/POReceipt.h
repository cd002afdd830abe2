// "KxRcv03.POReceipt": the receiving service. It lists the orders a user may receive against, an
// order's lines and receipts and a receipt's lines, hands out the header and line templates of a new
// receipt, and stores a submitted receipt with its lines and the order's receive status in one
// transaction. Every operation on a named order or receipt asks "pov" with its scope against the
// order's purchaser and organization; every failure is recorded in Error and written to the event log.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxRcv03.h"

namespace kx::rcv {

class POReceipt : public utility::ClassFrame, public IReceipt {
public:
    POReceipt();

    std::shared_ptr<ado::Recordset> GetDocHdrList(const std::shared_ptr<IKxSession>& p_Session,
                                                  const Variant& p_Parms) override;
    std::shared_ptr<ado::Recordset> GetDocItemsList(const std::shared_ptr<IKxSession>& p_Session,
                                                    const Variant& p_Parms) override;
    std::shared_ptr<ado::Recordset> GetReceiptHdr(const std::shared_ptr<IKxSession>& p_Session,
                                                  const Variant& p_Parms) override;
    std::shared_ptr<ado::Recordset> GetReceiptHdrList(const std::shared_ptr<IKxSession>& p_Session,
                                                      const Variant& p_Parms) override;
    std::shared_ptr<ado::Recordset> GetReceiptItems(const std::shared_ptr<IKxSession>& p_Session,
                                                    const Variant& p_Parms) override;
    std::shared_ptr<ado::Recordset> GetReceiptItemsList(const std::shared_ptr<IKxSession>& p_Session,
                                                        const Variant& p_Parms) override;
    std::int32_t SubmitReceipt(const std::shared_ptr<IKxSession>& p_Session,
                               const std::shared_ptr<ado::Recordset>& p_Header,
                               const std::shared_ptr<ado::Recordset>& p_LineItems, const Variant& p_Parms) override;

    const DispatchTable& dispatchTable() const override;

private:
    // The kinds of document the receiving operations name.
    enum class Document { Order, Receipt };

    // Runs an operation under the frame's failure path, which also writes the event-log entry.
    template <class Body>
    auto operation(std::string_view member, Body&& body);
    // Element 0 of the parameter array as Long; `message` when the array has no element.
    std::int32_t documentId(const std::shared_ptr<IKxSession>& session, const Variant& parms, std::int16_t message);
    // Refuses with `message` unless "pov" with its scope covers the document's order.
    void requireReceiving(const std::shared_ptr<IKxSession>& session, Document kind, std::int32_t id,
                          std::int16_t message);
    // Runs a list procedure; `emptyMessage` (when not 0) with its text fails a result without rows.
    std::shared_ptr<ado::Recordset> list(const std::shared_ptr<IKxSession>& session, const std::string& procedure,
                                         const ParamArray& values, std::int16_t emptyMessage = 0,
                                         const std::string& emptyText = "");
    // The order's view row for a template, refused with the operation's messages when it is missing
    // or not open for receiving.
    std::shared_ptr<ado::Recordset> receivableOrder(const std::shared_ptr<IKxSession>& session, std::int32_t poId,
                                                    std::int16_t notFound, std::int16_t notReceivable);
};

}  // namespace kx::rcv
