/*
 * Keeps two counts, owed and prepaid; the caller stores the number Land or PayOwed returns.
 */
#include "ui/gem_wallet.h"

#include <algorithm>

namespace hoopsort {

void GemWallet::Owe(int gems) { owed_ += std::max(0, gems); }

void GemWallet::Prepaid(int gems) { prepaid_ += std::max(0, gems); }

int GemWallet::Land() {
  // Paid gems land first: after Owe(50) and PayOwed, the next 50 landings return 0.
  if (prepaid_ > 0) {
    --prepaid_;
    return 0;
  }
  if (owed_ > 0) --owed_;
  return 1;
}

int GemWallet::PayOwed() {
  const int paid = owed_;
  prepaid_ += paid;
  owed_ = 0;
  return paid;
}

int GemWallet::Shown(int stored) const { return std::max(0, stored - prepaid_); }

void GemWallet::Clear() { owed_ = prepaid_ = 0; }

}  // namespace hoopsort
