#pragma once

#include "ui/Context.h"

namespace eira::lease {

// The invoice texts of one kind of document, with the heading and footer of the highlighted text below.
// Its kind is the list's own: it starts at the dataset's (Glo:Type), or, when the list is called to choose
// (request select), at the kind in the Faktura_tekster buffer, and never changes the dataset's. Choosing
// leaves the text in that buffer; the caller takes it over as the dataset's only then.
QCoro::Task<> BrowFaktura_tekster(std::shared_ptr<ui::Context> context);

// The update window of one invoice text.
QCoro::Task<> FormFakturaTekst(std::shared_ptr<ui::Context> context);

} // namespace eira::lease
