#include "data/catalogue/Catalogue.h"

namespace eira::data {

std::vector<Catalogue::Source> catalogueSources(); // generated from the *.tables files

const Catalogue& Catalogue::instance()
{
    static const Catalogue catalogue = parse(catalogueSources());
    return catalogue;
}

} // namespace eira::data
