// The text and number routines on their own; RunConsumer.cmake checks that this
// executable needs neither Qt Widgets nor the serial port.
#include "mConvert.h"
#include "mString.h"

#include <cstdio>

int main()
{
    // A number written with leading zeros by one routine reads back through the other.
    for (int n : {0, 7, 1234, 99999}) {
        const QString text = TmStr::StrZero(n, 6);
        if (TmConv::ToInt(text) != n || text.size() != 6) {
            std::fprintf(stderr, "%d became \"%s\"\n", n, qPrintable(text));
            return 1;
        }
    }
    return 0;
}
