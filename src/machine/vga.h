#pragma once
// The VGA as the game drives it: four 64 KiB bit planes behind the A000h-BFFFh window, the
// sequencer and graphics controller registers that decide how the CPU reaches them (map mask,
// memory mode, read map, odd/even, memory map), the DAC colour table and its two indexes, and
// input status register 1 whose bit 0 follows the blanking of the beam and bit 3 its vertical
// retrace. The cursor and the character height are the BIOS's to set; the text colours are the
// mode's fixed palette registers. Whatever else a real card has (write modes 1-3, set/reset and the
// latches, colour compare, the attribute controller's ports, CRTC access, the pixel mask) the game
// never uses, and writes to those registers are ignored.
#include <array>
#include <cstdint>

#include "machine/frame.h"
#include "machine/machine_time.h"

class Machine;

class Vga {
 public:
  explicit Vga(Machine& machine);
  void attach();

  // BIOS mode set (INT 10h AH=00h): 03h colour text 80 x 25, 13h 320 x 200 in 256 colours.
  // Loads the mode's registers, clears video memory, and in text mode loads the text colours
  // into the DAC and the BIOS font into plane 2. Mode 13h leaves the DAC as it was: the game
  // writes its own colours before it shows a picture.
  void setMode(uint8_t mode);
  uint8_t mode() const { return mode_; }
  bool textMode() const { return mode_ != 0x13; }
  // INT 10h AX=1110h: glyphs of height bytes each, count characters from first, into a block.
  void loadFont(const uint8_t* glyphs, uint16_t count, uint16_t first, uint8_t height,
                uint8_t block);
  // The hardware text cursor, as the CRT controller holds it (cell index row * 80 + column).
  void setCursorCell(uint16_t cell);
  uint16_t cursorCell() const { return cursorCell_; }
  // The character height of the text screen in scan lines, 1 to 32 (the CRT controller's
  // maximum scan line plus one); other heights are refused.
  void setCharacterHeight(uint8_t lines);
  int characterHeight() const { return characterHeight_; }

  uint8_t readMemory(uint32_t linear);
  void writeMemory(uint32_t linear, uint8_t value);
  uint8_t readPort(uint16_t port);
  void writePort(uint16_t port, uint8_t value);

  // What the monitor shows now, into frame's pixels (their storage kept): 320 x 200 in mode
  // 13h, 720 x 400 in text mode. The pointer is left as it was.
  void render(Frame& frame) const;
  // Changes whenever what is shown may have changed (memory, colours, mode, cursor).
  uint64_t version() const { return version_; }

  // Direct views for hosts and tests.
  const std::array<uint8_t, 768>& dac() const { return dac_; }
  const uint8_t* plane(int index) const { return planes_[index].data(); }
  // The 64,000 pixels of mode 13h, in screen order.
  void copyPixels(uint8_t* destination) const;
  // The 4,000 bytes of the text screen, character then attribute, as at B800:0000.
  void copyTextCells(uint8_t* destination) const;

  // Line timing of the 640 x 400 (70 Hz) modes: 31.469 kHz lines, 449 lines a frame.
  static constexpr MachineTime LineTime = MachineTime(31778);
  static constexpr MachineTime HorizontalBlankTime = MachineTime(6356);  // 160 of 800 dots
  static constexpr int LinesPerFrame = 449;
  static constexpr int VisibleLines = 400;
  static constexpr int VerticalRetraceStart = 412;
  static constexpr int VerticalRetraceLines = 2;

 private:
  // Where a CPU address lands: the plane offset, and for chain 4 and odd/even the plane its
  // low address bits pick (-1 when every plane sits at that offset).
  struct Target {
    bool hit = false;
    uint32_t offset = 0;
    int plane = -1;
  };
  Target decode(uint32_t linear, bool oddEven) const;
  bool blanking() const;
  bool verticalRetrace() const;
  void renderGraphics(Frame& frame, const std::array<uint32_t, 256>& rgb) const;
  void renderText(Frame& frame, const std::array<uint32_t, 256>& rgb) const;
  void touch() { ++version_; }

  Machine& machine_;
  std::array<std::array<uint8_t, 0x10000>, 4> planes_{};
  std::array<uint8_t, 768> dac_{};
  // The registers the game writes: sequencer 02h and 04h, graphics controller 04h-06h.
  uint8_t sequencerIndex_ = 0;
  uint8_t mapMask_ = 0;
  uint8_t memoryMode_ = 0;
  uint8_t graphicsIndex_ = 0;
  uint8_t readMapSelect_ = 0;
  uint8_t graphicsMode_ = 0;
  uint8_t miscellaneous_ = 0;
  uint16_t cursorCell_ = 0;
  int characterHeight_ = 16;
  uint8_t dacWriteIndex_ = 0;
  uint8_t dacReadIndex_ = 0;
  uint8_t dacWriteComponent_ = 0;
  uint8_t dacReadComponent_ = 0;
  std::array<uint8_t, 3> dacLatch_{};
  uint8_t mode_ = 0x03;
  uint64_t version_ = 0;
};
