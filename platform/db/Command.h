#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/FieldValue.h"

namespace platform::db {

class Connection;
class Recordset;

enum DataType : std::int32_t {
    adInteger = 3,
    adDouble = 5,
    adVarChar = 200,
};

enum ParameterDirection : std::int32_t {
    adParamInput = 1,
};

enum CommandOption : std::int32_t {
    adCmdText = 1,
};

struct Parameter {
    std::string name;
    DataType type = adVarChar;
    ParameterDirection direction = adParamInput;
    std::int32_t size = 0;  // kept as declared; a text is bound whole
    FieldValue value;
};

// One SQL text with positional parameters, run on a connection, in the shape
// of ADO's Command. Values are only ever bound to the text's '?' in order;
// the text itself is never built from them.
class Command {
public:
    Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // Null leaves the command without a connection: execute() then raises.
    void setActiveConnection(std::shared_ptr<Connection> connection) { connection_ = std::move(connection); }
    void setCommandText(const std::string& text) { text_ = text; }
    const std::string& commandText() const { return text_; }
    Parameter createParameter(const std::string& name, DataType type, ParameterDirection direction, std::int32_t size,
                              FieldValue value) const;
    void appendParameter(Parameter parameter) { parameters_.push_back(std::move(parameter)); }
    const std::vector<Parameter>& parameters() const { return parameters_; }
    void setPrepared(bool prepared) { prepared_ = prepared; }
    bool prepared() const { return prepared_; }

    // Runs the text with the parameters; the options must be adCmdText.
    std::shared_ptr<Recordset> execute(std::int32_t options);

private:
    std::shared_ptr<Connection> connection_;
    std::string text_;
    std::vector<Parameter> parameters_;
    bool prepared_ = false;
};

}  // namespace platform::db
