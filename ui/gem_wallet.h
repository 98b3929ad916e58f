#pragma once
// GemWallet: the gems of rewards that still fly to the counter. A reward
// either owes its gems (a video's: each is stored as it lands) or paid them
// with the solve's own write (a level's: each landing only shows it). A
// pause or a quit pays what is owed at once, so closing the game while gems
// fly loses none, and those gems then land without paying again. The
// counter shows the stored count less the gems paid and still flying.
namespace hoopsort {

class GemWallet {
 public:
  // A reward of `gems` to be stored as they land.
  void Owe(int gems);
  // A reward of `gems` stored already.
  void Prepaid(int gems);
  // One gem lands: how many gems to store for it now (0 when it was paid).
  int Land();
  // Every owed gem at once: how many to store now; they are paid from then.
  int PayOwed();
  // The gems to show against `stored`, the stored count.
  int Shown(int stored) const;
  // Nothing flies any more (a restored backup replaced the progress whose
  // gems these were).
  void Clear();

  int owed() const { return owed_; }
  int prepaid() const { return prepaid_; }

 private:
  int owed_ = 0;
  int prepaid_ = 0;
};

}  // namespace hoopsort
