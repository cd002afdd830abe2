// The lines of one requisition in order, each under its line number as key, on the shared
// Collection. Add and Remove keep a refusal in Error ("ReqItems:Add", one colon) and return normally;
// Item raises the collection's own error for a position or key that is not there.
#pragma once
#include <memory>

#include "Platform/com/Collection.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxReq03.h"

namespace kx::req {

class ReqItems : public utility::ClassFrame, public IReqItems {
public:
    ReqItems();

    std::int32_t Count() const override { return items_->Count(); }
    void setError(const std::shared_ptr<IKxError>& value) override { replaceError(value); }
    void Add(const std::shared_ptr<IReqItem>& p_ReqItem, const std::string& p_Key) override;
    std::shared_ptr<IReqItem> Item(const Variant& vntIndexKey) const override;
    void Remove(const Variant& vntIndexKey) override;
    Variant NewEnum() const override;

    VariantList enumerate() override { return items_->enumerate(); }
    const DispatchTable& dispatchTable() const override;

private:
    std::shared_ptr<Collection> items_;
};

}  // namespace kx::req
