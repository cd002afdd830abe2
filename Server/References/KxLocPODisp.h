// The interfaces of the local dispatch library KxLocPODisp: the mail sender, the order rendering and the
// printing. Created by ProgID ("KxLocPODisp.SendMail", "KxLocPODisp.XML2HTML", "KxLocPODisp.IEPrint"),
// never through the object factory. None raises: each answers False after writing its failure to the
// event log.
#pragma once
#include <cstdint>
#include <string>

#include "Platform/com/Object.h"

namespace kx {

class ISendMail : public virtual Object {
public:
    virtual bool HTMLContent() const = 0;
    virtual void setHTMLContent(bool value) = 0;
    virtual std::int16_t Importance() const = 0;
    virtual void setImportance(std::int16_t value) = 0;
    virtual std::string BccAddress() const = 0;
    virtual void setBccAddress(const std::string& value) = 0;
    virtual std::string CcAddress() const = 0;
    virtual void setCcAddress(const std::string& value) = 0;
    virtual bool UseCDONTS() const = 0;
    virtual void setUseCDONTS(bool value) = 0;
    virtual bool Send(const std::string& senderAddress, const std::string& receiverAddress, const std::string& subject,
                      const std::string& content, const std::string& attachFiles,
                      const std::string& replyToAddress) = 0;
    virtual bool SendByCDONTS(const std::string& senderAddress, const std::string& receiverAddress,
                              const std::string& subject, const std::string& content, const std::string& attachFiles,
                              const std::string& replyToAddress) = 0;
    virtual bool SendByCDO(const std::string& senderAddress, const std::string& receiverAddress,
                           const std::string& subject, const std::string& content, const std::string& attachFiles,
                           const std::string& replyToAddress) = 0;
};

class IXML2HTML : public virtual Object {
public:
    virtual bool DoFile2File(const std::string& xmlFile, const std::string& xslFile, const std::string& htmFile) = 0;
    virtual bool DoString2File(const std::string& xmlString, const std::string& xslFile,
                               const std::string& htmFile) = 0;
    virtual bool DoString2String(const std::string& xmlString, const std::string& xslFile, std::string& htmString) = 0;
    virtual bool GenerateHTML(const std::string& xml, bool isXMLFile, const std::string& xslFile,
                              std::string& htmString) = 0;
};

class IIEPrint : public virtual Object {
public:
    virtual bool PrintXMLString(const std::string& xmlString, const std::string& xslFileUrl) = 0;
    virtual bool PrintXMLFile(const std::string& xmlFileUrl, const std::string& xslFileUrl) = 0;
    virtual bool PrintFile(const std::string& url) = 0;
    virtual bool PrintHTML(const std::string& htmSource, bool isFile) = 0;
};

}  // namespace kx
