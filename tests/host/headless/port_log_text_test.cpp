/*
 * Checks the text line made from a port log entry, for byte and word accesses and for interrupts.
 */
#include "host/headless/port_log_text.h"

#include <gtest/gtest.h>

TEST(PortLogText, EachKindOfAccessHasItsLine) {
  struct Case {
    PortLogEntry entry;
    const char* line;
  };
  // Nanoseconds print as milliseconds with six decimals: 7 becomes 0.000007. An interrupt has its
  // number in the port field and ax in the value field.
  const Case cases[] = {
      {{MachineTime(1'000), PortLogEntry::In, 0x3DA, 0x09}, "0.001000 in 03DA 09"},
      {{MachineTime(2'500'000'001), PortLogEntry::Out, 0x3C8, 0xFA}, "2500.000001 out 03C8 FA"},
      {{MachineTime(7), PortLogEntry::OutWord, 0x3C4, 0x0402}, "0.000007 outw 03C4 0402"},
      {{MachineTime(9'000'000), PortLogEntry::Interrupt, 0x10, 0x1110, 0x1000, 0x0100, 0, 0x0060,
        0x1234},
       "9.000000 int 10 ax=1110 bx=1000 cx=0100 dx=0000 es=0060 bp=1234"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(portLogLine(c.entry), c.line);
}
