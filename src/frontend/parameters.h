#pragma once

// The registry of named engine parameters: settings that a chess interface can
// see as UCI options and change with "setoption" without EngineControl having
// a field for each. One registry per process, made on first use and used by
// the main thread only.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Parameters {
public:
    // The kind of a parameter, which is also the word of its option line.
    enum Type : int {
        CHECK = 0,
        SPIN = 1,
        COMBO = 2,
        BUTTON = 3,
        STRING = 4,
    };

    // A parameter as the registry sees it. The kinds override the getters and
    // the setter that fit them; the rest stop the program, since reaching them
    // is a programming error and no input can.
    struct ParamBase {
        std::string name; // as registered, with its capitals
        Type type;
        bool visible;     // listed in the answer to "uci"

        ParamBase(std::string name, Type type, bool visible)
            : name(std::move(name)), type(type), visible(visible) {}

        virtual bool getBoolPar() const;
        virtual int getIntPar() const;
        virtual std::string getStringPar() const;
        virtual void set(const std::string& value);

    protected:
        // Parameters are made as shared references of their own kind, which
        // destroy them as that kind; nothing deletes one through the base.
        ~ParamBase() = default;
        ParamBase(const ParamBase&) = default;
        ParamBase& operator=(const ParamBase&) = default;
    };

    // An integer within a range; values outside it are ignored.
    struct SpinParam final : ParamBase {
        int minValue;
        int maxValue;
        int value;
        int defaultValue;

        SpinParam(std::string name, bool visible, int minValue, int maxValue, int defaultValue)
            : ParamBase(std::move(name), SPIN, visible), minValue(minValue), maxValue(maxValue),
              value(defaultValue), defaultValue(defaultValue) {}

        int getIntPar() const override { return value; }
        void set(const std::string& text) override;
    };

    // On or off; only the text "true" (in any case) turns it on.
    struct CheckParam final : ParamBase {
        bool value;
        bool defaultValue;

        CheckParam(std::string name, bool visible, bool defaultValue)
            : ParamBase(std::move(name), CHECK, visible), value(defaultValue),
              defaultValue(defaultValue) {}

        bool getBoolPar() const override { return value; }
        void set(const std::string& text) override;
    };

    // One of a list of texts; a text not in the list (compared without regard
    // to case) is ignored.
    struct ComboParam final : ParamBase {
        std::vector<std::string> allowedValues;
        std::string value;
        std::string defaultValue;

        ComboParam(std::string name, bool visible, std::vector<std::string> allowedValues,
                   std::string defaultValue)
            : ParamBase(std::move(name), COMBO, visible), allowedValues(std::move(allowedValues)),
              value(defaultValue), defaultValue(defaultValue) {}

        std::string getStringPar() const override { return value; }
        void set(const std::string& text) override;
    };

    // An action without a value; this release attaches none, so setting it
    // does nothing.
    struct ButtonParam final : ParamBase {
        ButtonParam(std::string name, bool visible) : ParamBase(std::move(name), BUTTON, visible) {}

        void set(const std::string&) override {}
    };

    // Free text.
    struct StringParam final : ParamBase {
        std::string value;
        std::string defaultValue;

        StringParam(std::string name, bool visible, std::string defaultValue)
            : ParamBase(std::move(name), STRING, visible), value(defaultValue),
              defaultValue(defaultValue) {}

        std::string getStringPar() const override { return value; }
        void set(const std::string& text) override { value = text; }
    };

    // The process's registry, made with the release's parameters on first call.
    static Parameters& shared();

    // Registers p under its lower-cased name, replacing an earlier parameter
    // with the same key.
    void addParameter(std::shared_ptr<ParamBase> p);
    // Sets the parameter registered under the lower-cased name, if any.
    void setByName(const std::string& name, const std::string& value);
    // Replaces the content of names with the keys of the visible parameters,
    // in key order.
    void visibleNames(std::vector<std::string>& names) const;
    // The parameter registered under key, or an empty reference.
    std::shared_ptr<ParamBase> lookup(const std::string& key) const;

private:
    Parameters();

    std::map<std::string, std::shared_ptr<ParamBase>> params;
};
