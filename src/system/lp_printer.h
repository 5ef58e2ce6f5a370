#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "ports/printer_device.h"

namespace vellumark {

// The system printer is the print spooler: opening "PRN" starts `lp -t TITLE` from PATH,
// without a shell (so the job goes to the destination lp chooses, under the document's
// title), and each line goes to its standard input. Its own messages go nowhere, so that
// they cannot land on the reader's screen.
//
// Open fails when lp cannot be started; a write fails when lp no longer reads (the
// broken pipe is reported, never raised as a signal); Close fails when lp exits with a
// non-zero status or is killed. However busy lp is, a request to end the program is
// answered at once: a write throws TerminationRequested, and the job is given up (lp
// is asked to end, killed when it does not, and waited for) by a close that waits for
// lp then, and by a device that goes away with the job still open.
class LpPrinter final : public PrinterDevice {
  public:
    LpPrinter() = default;
    LpPrinter(const LpPrinter&) = delete;
    LpPrinter& operator=(const LpPrinter&) = delete;
    ~LpPrinter() override;

    bool Open(std::string_view title) override;
    bool Write(std::string_view bytes) override;
    bool Close() override;

  private:
    int pipe_ = -1;     // the write end of lp's standard input
    pid_t child_ = -1;  // lp, until it has been waited for
};

}  // namespace vellumark
