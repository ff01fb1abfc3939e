// The class library's view controller: a view of a data file with its orders, range limit and record filter.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class View;
}

namespace cl {

class StepScale;

// Orders are numbered from 1 in the order they were added. An order is a key with terms that follow its
// components, or terms alone ("+ZOR:SUBJECT,-ZOR:ID"), each naming a field of the view; the file's primary
// key follows every order, so no two records tie.
class ViewController {
public:
    ViewController() = default;
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // Binds the view and hooks FilterRecord into every read through it. Call Destroy before the view goes.
    void Init(rt::View& view);
    // An order on key `key` of the file; answers the order's number.
    virtual int AddKeyOrder(int key);
    // Terms that follow the last order's key; with no order yet they make an order of their own.
    void AddOrderTerms(std::string_view text);
    // Called for each record read into the file's buffers: 0 accept, 1 end the read, 2 skip. The library's
    // own accepts every record.
    virtual int FilterRecord();
    // Limits reading to the records whose order terms, up to the one on file field `field`, equal the
    // record buffer's values; 0 removes the limit. False when the current order has no term on that field.
    bool LimitToCurrentValue(int field);
    // Unhooks the filter, lets the view drop what it read ahead and forgets it.
    virtual void Destroy();

    rt::View* VIEW = nullptr;
    int CURRENTORDER = 0; // from 1; 0 until an order is put into effect
    int RANGEFIELD = 0;

protected:
    struct Order {
        int key = 0; // 0: terms alone
        std::string terms;
        StepScale* scale = nullptr;
    };
    struct Term {
        int field; // file field number
        bool descending;
    };

    // The terms an order puts into effect, the primary key's components last; none when a term names no field
    // of the view or the key does not exist.
    std::optional<std::vector<Term>> resolve(const Order& order) const;
    // Puts the order into effect on the view. False, with the view unchanged, when the view cannot take it.
    bool applyOrder(const Order& order);
    // A text that tells apart the orders put into effect; positions read under another one are void.
    const std::string& appliedOrder() const { return m_appliedText; }
    // The file field of the last term in effect; with the terms before it, it picks out one record.
    int lastTermField() const { return m_appliedTerms.empty() ? 0 : m_appliedTerms.back().field; }

    std::vector<Order> m_orders;

private:
    std::vector<Term> m_appliedTerms;
    std::string m_appliedText;
};

} // namespace cl
