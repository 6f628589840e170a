// INT 21h functions 09h (write a string to standard output) and 4Ch (end
// the program).
#include <cstring>

#include "pc/dos/console.h"
#include "pc/dos/dos_files.h"
#include "pc/service_call.h"
#include "pc/services.h"

namespace pc {

// The string ends at '$', which is not written. It lies in host memory as
// a C string, so its terminating zero bounds the search as well: a string
// without '$' cannot lead the search past its end.
void dos_display_string(const char* text) {
    Machine& m = enter_service(Service::dos_display_string);
    size_t length = 0;
    if (text) {
        while (text[length] != '$' && text[length] != '\0') ++length;
    }
    if (m.trace) trace_service(m, "int21 09 display " + quoted(text ? text : "", length));
    console_write(m, text, length);
}

// DOS closes the files a program leaves open when it ends.
void dos_terminate(uint8_t status) {
    Machine& m = enter_service(Service::dos_terminate);
    if (m.trace) trace_service(m, "int21 4C terminate al=" + hex2(status));
    close_all_files(m.files);
    throw ProgramTerminated{status};
}

}  // namespace pc
