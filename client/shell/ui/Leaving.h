#pragma once

// Asks "Are you sure you want to leave the Brightvale software?"; ends the
// program on Yes and changes nothing on No.
void confirmLeaving();
