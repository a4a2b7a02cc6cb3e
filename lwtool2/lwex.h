// Exceptions raised by the host library when a host call fails.
#pragma once

#include <string>

namespace lw::ex {

// A failed host call. The message has already been shown through lw::error_msg.
class CBaseEx {
public:
    explicit CBaseEx(std::string message) : code(0), message(std::move(message)) {}
    CBaseEx(const CBaseEx &) = default;
    CBaseEx &operator=(const CBaseEx &) = default;
    virtual ~CBaseEx() = default;

    int code;
    std::string message;
};

// A command that the host refused (Modeler) or that could not be sent.
class CEvalEx : public CBaseEx {
public:
    explicit CEvalEx(std::string message) : CBaseEx(std::move(message)) {}
};

} // namespace lw::ex
