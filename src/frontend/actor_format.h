// The cast-line template in the two forms the program knows it by.
//
// The engine keeps the template in its formatter's form: "%0:s" is the role, "%1:s" the actor's
// name and "%%" a literal per cent sign (default "%0:s - %1:s"). The configuration window shows
// and takes the user's form, where "%C" is the role and "%A" the actor. Both conversions read the
// text from left to right; every "%" that begins neither a role, an actor nor a doubled "%"
// becomes a literal per cent sign, so any text the user types gives a template the formatter
// accepts. Pure functions of their argument; safe to call from anywhere.
#pragma once

#include <string>

namespace quibrel {

// Engine template to the text the user sees: "%0:s - %1:s" gives "%C - %A".
std::string UserActorFormat(const std::string& engineTemplate);

// The user's text to the engine template: "%a as %c" gives "%1:s as %0:s".
std::string EngineActorFormat(const std::string& userText);

}  // namespace quibrel
