#pragma once

#include <QString>

#include <optional>
#include <vector>

class QObject;
class QValidator;

namespace eira::ui {

// A text field whose value stands right-justified in fixed widths, so that its
// leading blanks are part of the value: a key such as a room's building number
// ("       12", a main number in nine characters and a sub-number in two) only
// matches its building with them. An entry shows such a value without the
// blanks and stores what is typed right-justified again. A value of several
// parts is typed with a blank between them ("12 A"), where a part cannot hold a
// blank of its own, or in an entry of its own for each part.
class RightJustified {
public:
    // One part as wide as the field it is given to (see FormWindow::justifyRight).
    RightJustified() = default;
    explicit RightJustified(std::vector<int> widths);

    const std::vector<int>& widths() const { return widths_; }
    // Of the stored value.
    int width() const;
    // The longest text an entry shows: the parts and a blank between each two.
    int shownWidth() const;

    // The parts without their blanks, a blank between each two; parts left
    // blank at the end are left out, so a blank value shows as nothing.
    QString shown(const QString& stored) const;
    // What the text typed stands for: each part right-justified in its width,
    // blank parts at the end left out, blank for a blank text. None when a part
    // is longer than its width or there are more parts than widths: cut, it
    // would be another value.
    std::optional<QString> stored(const QString& typed) const;
    // Refuses, as they are typed or pasted, texts that stored() would refuse.
    QValidator* validator(QObject* parent) const;
    // Why stored() refuses a text, as the user reads it.
    QString tooLongText() const;

    // A value typed in one entry per part (see FormWindow::addPartEntries): a part of the stored value
    // without its blanks, and the value with one part as typed and the others as stored, blank parts at
    // the end left out. None when the text typed is longer than its part.
    QString part(const QString& stored, size_t index) const;
    std::optional<QString> withPart(const QString& stored, size_t index, const QString& typed) const;
    // The rule of one part alone, for its own entry.
    RightJustified partRule(size_t index) const { return RightJustified({widths_.at(index)}); }

private:
    std::optional<std::vector<QString>> partsOf(const QString& typed) const;

    std::vector<int> widths_;
};

} // namespace eira::ui
