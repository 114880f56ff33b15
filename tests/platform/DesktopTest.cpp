/*
 * Checks how text typed in a field becomes an address for the desktop to open. Two tables pair a
 * field's text with the address expected from mailtoUrl or webUrl. The result passes through
 * given(), so a refused text is compared as an empty string.
 */
#include "platform/Desktop.h"

#include <gtest/gtest.h>

using namespace eira::platform;

namespace {

// An address as the desktop would be given it; blank for none.
QString given(const QUrl& url)
{
    // Full encoding keeps the percent escapes visible. A null QString equals the empty text of a
    // blank case.
    return url.isValid() ? url.toString(QUrl::FullyEncoded) : QString();
}

} // namespace

TEST(DesktopTest, MailAddressesAreEncodedAsAWhole)
{
    // A ? or # is escaped, so typed text cannot add a query or fragment; blank entries between
    // separators are dropped.
    const struct {
        const char* field;
        const char* address; // blank: nobody to write to
    } cases[] = {
        {"ola@eiendom.no", "mailto:ola@eiendom.no"},
        {"  ola@eiendom.no  ", "mailto:ola@eiendom.no"},
        {"ola@eiendom.no?subject=x&attach=/etc/passwd",
         "mailto:ola@eiendom.no%3Fsubject=x&attach=/etc/passwd"},
        {"ola@eiendom.no#x", "mailto:ola@eiendom.no%23x"},
        {"100%@eiendom.no", "mailto:100%25@eiendom.no"},
        {"ola@x.no; kari@y.no,", "mailto:ola@x.no,kari@y.no"},
        {"Pål Ødegård <pal@fjord.no>", "mailto:P%C3%A5l%20%C3%98deg%C3%A5rd%20%3Cpal@fjord.no%3E"},
        {" ; ", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(given(mailtoUrl(QString::fromUtf8(c.field))), QString::fromUtf8(c.address)) << c.field;
}

TEST(DesktopTest, WebAddressesAreWebAddressesOnly)
{
    // A bare host gets http, even where its port makes it look like a scheme.
    const struct {
        const char* field;
        const char* address;
    } cases[] = {
        {"https://www.ssb.no/kpi", "https://www.ssb.no/kpi"},
        {"www.ssb.no/kpi", "http://www.ssb.no/kpi"},
        {"www.ssb.no:8080/kpi", "http://www.ssb.no:8080/kpi"},
        {"HTTP://SSB.NO", "http://ssb.no"},
        {"https://w2.brreg.no/a b", "https://w2.brreg.no/a%20b"},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"mailto:ola@eiendom.no", ""},
        {"https://", ""},
        {"   ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(given(webUrl(QString::fromUtf8(c.field))), QString::fromUtf8(c.address)) << c.field;
}
