// The two installment-loan dialogues: the equal payment of a loan with its
// total cost and interest, and the interest paid and balance owed after a
// number of payments.
#pragma once

#include "state/CalcState.h"

namespace quillpad {

// Shift+F7: asks loan amount, annual interest % and number of periods;
// writes the cost of the loan, the total interest and the equal payment,
// which becomes the current result.
void LoanPayment(CalcState& state);
// Shift+F8: asks payment, annual interest %, total periods and the period
// to calculate at; writes the interest paid up to that period and the
// balance of the loan, which becomes the current result.
void LoanBalance(CalcState& state);

}  // namespace quillpad
