#include "app/program_texts.h"

const PLiteral<7> ProgramName{"TALLEX"};
const PLiteral<35> TitleText{": Quick String length counting TSR"};
