#include "parameters.h"

#include <cstdlib>
#include <iostream>

#include "release.h"
#include "util.h"

namespace {

// Reaching a getter or setter that a kind does not have is a programming
// error; it stops the program in every build, not only with assertions on.
[[noreturn]] void wrongKind(const std::string& name, const char* operation) {
    std::cerr << "Parameter " << name << " has no " << operation << std::endl;
    std::abort();
}

} // namespace

bool Parameters::ParamBase::getBoolPar() const { wrongKind(name, "boolean value"); }
int Parameters::ParamBase::getIntPar() const { wrongKind(name, "integer value"); }
std::string Parameters::ParamBase::getStringPar() const { wrongKind(name, "text value"); }
void Parameters::ParamBase::set(const std::string&) { wrongKind(name, "setter"); }

// Text that is not a number reads as 0; blank text is not read at all and
// keeps the current value.
void Parameters::SpinParam::set(const std::string& text) {
    int v = value;
    stringToInt(text, v);
    if (v >= minValue && v <= maxValue)
        value = v;
}

void Parameters::CheckParam::set(const std::string& text) { value = lowerCase(text) == "true"; }

void Parameters::ComboParam::set(const std::string& text) {
    for (const std::string& allowed : allowedValues) {
        if (lowerCase(allowed) == lowerCase(text)) {
            value = allowed;
            return;
        }
    }
}

Parameters& Parameters::shared() {
    static Parameters registry;
    return registry;
}

// The current release registers nothing. The older release had five hidden
// material tuning values that "setoption" accepts and nothing reads.
Parameters::Parameters() {
    if constexpr (release101) {
        for (const char* name : {"qV", "rV", "bV", "nV", "pV"})
            addParameter(std::make_shared<SpinParam>(name, false, -200, 200, 0));
    }
}

void Parameters::addParameter(std::shared_ptr<ParamBase> p) {
    const std::string key = lowerCase(p->name);
    params[key] = std::move(p);
}

void Parameters::setByName(const std::string& name, const std::string& value) {
    auto it = params.find(lowerCase(name));
    if (it != params.end())
        it->second->set(value);
}

void Parameters::visibleNames(std::vector<std::string>& names) const {
    names.clear();
    for (const auto& [key, p] : params)
        if (p->visible)
            names.push_back(key);
}

std::shared_ptr<Parameters::ParamBase> Parameters::lookup(const std::string& key) const {
    auto it = params.find(key);
    if (it == params.end())
        return nullptr;
    return it->second;
}
