// The view controller: orders resolved against the view's own fields, the range limit and the filter hook.
#include "ViewController.h"

#include "platform/data/View.h"
#include "platform/runtime/Text.h"

#include <algorithm>

namespace cl {

ViewController::~ViewController()
{
    if (VIEW != nullptr) {
        VIEW->setFilter({});
    }
}

void ViewController::Init(rt::View& view)
{
    VIEW = &view;
    VIEW->setFilter([this] { return FilterRecord(); });
}

int ViewController::AddKeyOrder(int key)
{
    m_orders.push_back({key, {}, nullptr});
    return static_cast<int>(m_orders.size());
}

void ViewController::AddOrderTerms(std::string_view text)
{
    if (m_orders.empty()) {
        m_orders.push_back({});
    }
    std::string& terms = m_orders.back().terms;
    const std::string_view added = rt::trimBlanks(text);
    if (added.empty()) {
        return;
    }
    terms = rt::trimBlanks(terms).empty() ? std::string(added)
                                          : std::string(rt::trimBlanks(terms)) + "," + std::string(added);
}

int ViewController::FilterRecord()
{
    return 0;
}

bool ViewController::LimitToCurrentValue(int field)
{
    if (VIEW == nullptr || !VIEW->limitToCurrentValue(field)) {
        return false;
    }
    RANGEFIELD = field;
    return true;
}

void ViewController::Destroy()
{
    if (VIEW != nullptr) {
        VIEW->setFilter({});
        VIEW->limitToCurrentValue(0);
        VIEW = nullptr;
    }
    m_orders.clear();
    m_appliedTerms.clear();
    m_appliedText.clear();
    CURRENTORDER = 0;
    RANGEFIELD = 0;
}

std::optional<std::vector<ViewController::Term>> ViewController::resolve(const Order& order) const
{
    if (VIEW == nullptr) {
        return std::nullopt;
    }
    const rt::FileDeclaration& declaration = VIEW->file().declaration();
    std::vector<Term> terms;
    auto add = [&](int field, bool descending) {
        if (std::none_of(terms.begin(), terms.end(), [&](const Term& term) { return term.field == field; })) {
            terms.push_back({field, descending});
        }
    };
    if (order.key != 0) {
        if (order.key < 1 || order.key > static_cast<int>(declaration.keys().size())) {
            return std::nullopt;
        }
        for (const rt::KeyComponent& component : declaration.key(order.key).components) {
            add(component.field, component.descending);
        }
    }
    // The texts may come padded with thousands of blanks; only what lies between commas counts.
    std::string_view rest = order.terms;
    while (!rt::trimBlanks(rest).empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view term = rt::trimBlanks(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const bool hasSign = !term.empty() && (term.front() == '+' || term.front() == '-');
        const std::string wanted = rt::UPPER(rt::trimBlanks(hasSign ? term.substr(1) : term));
        const auto& fields = VIEW->fields();
        const auto found = std::find_if(fields.begin(), fields.end(), [&](int number) {
            return !wanted.empty() && rt::UPPER(declaration.fieldName(number)) == wanted;
        });
        if (found == fields.end()) {
            return std::nullopt;
        }
        add(*found, hasSign && term.front() == '-');
        if (comma != std::string_view::npos && rt::trimBlanks(rest).empty()) {
            return std::nullopt; // a trailing comma leaves an empty term
        }
    }
    for (const rt::KeyComponent& component : declaration.key(declaration.primaryKey()).components) {
        add(component.field, component.descending);
    }
    return terms;
}

bool ViewController::applyOrder(const Order& order)
{
    const std::optional<std::vector<Term>> terms = resolve(order);
    if (!terms) {
        return false;
    }
    const rt::FileDeclaration& declaration = VIEW->file().declaration();
    std::string text;
    for (const Term& term : *terms) {
        text +=
            (text.empty() ? "" : ",") + std::string(term.descending ? "-" : "+") + declaration.fieldName(term.field);
    }
    if (order.key != 0 && rt::trimBlanks(order.terms).empty()) {
        VIEW->setKeyOrder(order.key);
    } else if (!VIEW->setOrder(text)) {
        return false;
    }
    m_appliedTerms = *terms;
    m_appliedText = text;
    // A new order drops the range limit; the range stays the caller's choice.
    if (RANGEFIELD != 0 && !VIEW->limitToCurrentValue(RANGEFIELD)) {
        RANGEFIELD = 0;
    }
    return true;
}

} // namespace cl
