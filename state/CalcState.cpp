// Range check shared by every arithmetic step.
#include "state/CalcState.h"

#include <cmath>

namespace quillpad {

double CheckedResult(double value) {
  if (std::isinf(value)) throw Failure{ErrorKind::Overflow};
  if (std::isnan(value)) throw Failure{ErrorKind::IllegalArgument};
  return value;
}

}  // namespace quillpad
