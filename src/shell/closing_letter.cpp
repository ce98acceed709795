/*
 * Supplies the two texts that drawLetter puts on the screen, one array element to a row. Body
 * lines must stay under 80 characters: the salutation starts on row 7 and the prompt lands on row
 * 24, so a line that wrapped would push the prompt into the footer's row 25.
 */
#include "shell/closing_letter.h"

// The footer bars are separated by the thin vertical line of the PC's character set, 0xB3.

const ClosingLetter& dutchLetter() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The blank after \xB3 also ends the hex escape, which would otherwise take in a
  // following digit or a letter from A to F.
  static const ClosingLetter letter{
      "Allen",
      "Re: Bronkode beschikbaar?",
      "Hallo allemaal,",
      "=> Is de bronkode van Zarn ergens te krijgen?",
      {"Jazeker. Wie de bronkode wil hebben, stuurt me maar een berichtje, dan",
       "zet ik hem deze week nog in de filebase. Verwacht er niet te veel van:",
       "het is een flinke stapel kode met hier en daar een stukje assembler,",
       "in elkaar geknutseld op late avonden na het werk. Maar het werkt, en de",
       "computer speelt beter dan ik. Bord, geluiden en plaatjes zitten er ook bij."},
      {"Maakt iemand er iets moois mee of vindt iemand een fout, dan hoor ik het",
       "graag. Veel plezier ermee, en bedankt voor alle leuke reacties op het spel!"},
      "Groetjes,",
      "Joost",
      "Joost Verhagen, Amersfoort",
      "[please press E to get the English message]",
      " DOZUZUDU \xB3 Zarn \xB3 Druk een toets...",
  };
  return letter;
}

const ClosingLetter& englishLetter() {
  // The prompt is in the other language and names the key that showClosingMessage tests: N here, E
  // in dutchLetter.
  static const ClosingLetter letter{
      "All",
      "Re: Sourcecode available?",
      "Hello everybody,",
      "=> Is the sourcecode of Zarn available anywhere?",
      {"It certainly is. If you would like the sourcecode, just drop me a line,",
       "and I will put it in the file area this week. Don't expect too much of",
       "it: it is a good pile of code with a bit of assembler here and there,",
       "typed in on late evenings after work. But it works, and the computer",
       "plays better than I do. The board, the sounds and the pictures are included."},
      {"If you make something nice of it, or find a bug, I'd love to hear about",
       "it. Have fun with it, and thanks for all the kind words about the game!"},
      "Best wishes,",
      "Joost",
      "Joost Verhagen, Amersfoort, the Netherlands",
      "[gelieve N te drukken om de Nederlandstalige boodschap te krijgen]",
      " RIVURIDA \xB3 Zarn \xB3 Press any key...",
  };
  return letter;
}
