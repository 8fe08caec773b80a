#pragma once

#include <QQuickItem>
#include <QStringList>

#include <functional>

// Reading a view the way a person sees it: only items that are actually visible count.
namespace QuickItems {

// Every visible item below root (root excluded) that passes the test, in tree order.
inline QList<QQuickItem *> visibleItems(QQuickItem *root,
                                        const std::function<bool(QQuickItem *)> &test)
{
    QList<QQuickItem *> found;
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        if (!child->isVisible())
            continue;
        if (test(child))
            found.append(child);
        found += visibleItems(child, test);
    }
    return found;
}

// The item below root with this object name, shown or not.
inline QQuickItem *itemNamed(QQuickItem *root, const QString &objectName)
{
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        if (child->objectName() == objectName)
            return child;
        if (QQuickItem *found = itemNamed(child, objectName))
            return found;
    }
    return nullptr;
}

// The non-empty `text` of every visible item below root.
inline QStringList visibleTexts(QQuickItem *root)
{
    QStringList texts;
    for (QQuickItem *item : visibleItems(
             root, [](QQuickItem *i) { return !i->property("text").toString().isEmpty(); }))
        texts.append(item->property("text").toString());
    return texts;
}

} // namespace QuickItems
