#pragma once
// Anything that shows words from the string table and must refill them when
// the language changes. Implementers are registered with Localization for as
// long as they live (a dialog by its Popup part, from its initialisation to
// its destruction; anything else registers itself), and call their own
// onLanguageChanged() once while being built, so one piece of code fills the
// labels the first time and after a change.

class ILocalized {
public:
    virtual void onLanguageChanged() = 0;

protected:
    // Not deleted through this interface: each owner deletes its own class.
    ~ILocalized() = default;
};
