#pragma once

// While one lives, file modes hold for the process as for any user, the superuser included:
// the capabilities that let it read and search whatever the modes say are set aside, and
// taken up again at the end. A test of a file nobody may read then runs as root as well.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

class FileModesHold {
public:
    FileModesHold()
    {
        if (::syscall(SYS_capget, &m_header, m_before) != 0)
            return;
        __user_cap_data_struct held[2] = {m_before[0], m_before[1]};
        held[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_changed = ::syscall(SYS_capset, &m_header, held) == 0;
    }
    ~FileModesHold()
    {
        if (m_changed)
            ::syscall(SYS_capset, &m_header, m_before);
    }
    FileModesHold(const FileModesHold&) = delete;
    FileModesHold& operator=(const FileModesHold&) = delete;

    // Whether a file of mode 000 is now unreadable to this process.
    bool Holds() const { return m_changed || ::geteuid() != 0; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_before[2]{};
    bool m_changed = false;
};

} // namespace testsupport
