// Every random draw of a duel over many seeded draws: the coin rewards, the power booster's bonus,
// the opponent's wait before it slaps, which slap, hit, reaction and victory plays, the cries and
// slap sounds, and which opponent a match meets. Each range must come up whole, ends included.
#include "duel/SceneController.h"
#include "duel_fixture.h"
#include "support/Ranges.h"

namespace slap::testing {
namespace {

class DrawRanges : public DuelFixture {
 protected:
  // The fighters' animators are switched off, so a trigger stays set until the test reads it.
  void StartFrozenDuel(const std::map<std::string, int32_t>& prefs = {}) {
    StartDuel(prefs);
    playerAnim().SetEnabled(false);
    enemyAnim().SetEnabled(false);
    gc().EnemyHealth->transform().GetChild(0).Require<UiText>().text = "2000000000";
    gc().PlayerHealth->transform().GetChild(0).Require<UiText>().text = "2000000000";
  }

  // The number n of the trigger `prefix`n left set on `anim` (0 if none, -1 if more than one),
  // clearing the family for the next draw.
  static int TakeTrigger(Animator& anim, const std::string& prefix, int upTo) {
    int found = 0;
    for (int n = 1; n <= upTo; ++n) {
      const std::string name = prefix + std::to_string(n);
      if (!anim.IsTriggerSet(name)) continue;
      found = found == 0 ? n : -1;
      anim.ResetTrigger(name);
    }
    return found;
  }

  // Which of the sounds `prefix`from..to started since the last call (-1 if more than one).
  class Heard {
   public:
    Heard(DrawRanges& t, std::string prefix, int from, int to)
        : t_(t), prefix_(std::move(prefix)), from_(from), to_(to) {
      for (int n = from_; n <= to_; ++n) serials_[n] = Source(n).playSerial();
    }
    int Take() {
      int found = from_ - 1;
      for (int n = from_; n <= to_; ++n) {
        const uint32_t now = Source(n).playSerial();
        if (now != serials_[n]) found = found == from_ - 1 ? n : -1;
        serials_[n] = now;
      }
      return found;
    }

   private:
    AudioSource& Source(int n) {
      return t_.Obj(prefix_ + std::to_string(n)).Require<AudioSource>();
    }
    DrawRanges& t_;
    std::string prefix_;
    int from_, to_;
    std::map<int, uint32_t> serials_;
  };

  // Which hit burst "p_hit"1..4 started since the last call (-1 if more than one).
  int TakeHitBurst() {
    int found = 0;
    for (int n = 1; n <= 4; ++n) {
      const uint32_t now = Obj("p_hit" + std::to_string(n)).Require<ParticleEffect>().playSerial();
      if (now != hitSerials_[n]) found = found == 0 ? n : -1;
      hitSerials_[n] = now;
    }
    return found;
  }

  // The slap sound: which child of "Sounds" started (-1 if none or several).
  class SlapSound {
   public:
    explicit SlapSound(DrawRanges& t) : sounds_(t.Obj("Sounds").transform()) { Take(); }
    int Take() {
      int found = -1, count = 0;
      for (int k = 0; k < sounds_.childCount(); ++k) {
        const uint32_t now = sounds_.GetChild(k).Require<AudioSource>().playSerial();
        if (now != serials_[k]) found = k, ++count;
        serials_[k] = now;
      }
      return count == 1 ? found : -1;
    }

   private:
    Transform& sounds_;
    std::map<int, uint32_t> serials_;
  };

  std::map<int, uint32_t> hitSerials_;
};

constexpr int kDraws = 600;

// A killing slap, again and again: the reward stored for the panel, the winner's victory, the
// sound of the end and the slap sound.
TEST_F(DrawRanges, EndingsDrawTheirRewardVictoryAndSounds) {
  struct Ending {
    const char* name;
    bool playerWins;
    int lo, hi, draws;
    const char* endSound;
  };
  for (const Ending& c :
       {Ending{"win", true, 50, 99, 2000, "cheer"}, Ending{"loss", false, 10, 29, kDraws, "oh"}}) {
    SCOPED_TRACE(c.name);
    StartFrozenDuel();
    SceneObject& loser = c.playerWins ? *gc().EnemyHealth : *gc().PlayerHealth;
    loser.transform().GetChild(0).Require<UiText>().text = "0";  // every slap kills
    Heard end(*this, c.endSound, 1, 3);
    SlapSound sound(*this);
    Tally victory, ends, sounds;
    EXPECT_TRUE(DrawsExactly(c.lo, c.hi, c.draws, [&] {
      if (c.playerWins) {
        player().CheckWin();
      } else {
        enemy().CheckEnemyWin();
      }
      ++victory[TakeTrigger(c.playerWins ? playerAnim() : enemyAnim(), "Victory", 3)];
      ++ends[end.Take()];
      ++sounds[sound.Take()];
      return Pref(keys::TempCoin);
    }));
    EXPECT_TRUE(CoversExactly(victory, 1, 3));
    EXPECT_TRUE(CoversExactly(ends, 1, 3));
    EXPECT_TRUE(CoversExactly(sounds, 0, 5));
    EXPECT_FALSE(log->Contains("not found"));
  }
}

TEST_F(DrawRanges, PowerBoosterAddsFiveToNineAndThePracticeOneTenToNineteen) {
  Load({{keys::Coin, 2000000000}});
  Frames(1);
  auto gained = [&](auto buy) {
    return [&, buy] {
      const int32_t before = Pref(keys::SlapPowerBooster);
      buy();
      return Pref(keys::SlapPowerBooster) - before;
    };
  };
  EXPECT_TRUE(DrawsExactly(5, 9, kDraws, gained([&] { gc().PlayerPowerBooster(); })));

  engine.prefs().SetInt(keys::SlapPowerBooster, 0);
  engine.LoadSceneNow("Practice");
  Frames(1);
  auto& practice = engine.RequireObjectOfType<SceneController>();
  EXPECT_TRUE(DrawsExactly(10, 19, kDraws, gained([&] { practice.PlayerPowerBooster(); })));
}

// The opponent waits a real number of seconds from 2.0 to 5.0 before it slaps. Many hand-overs
// start together; the frame in which each slap trigger comes is the wait rounded up to a frame,
// so the waits seen run from the first frame after 2 s to the frame at 5 s, none skipped.
TEST_F(DrawRanges, OpponentWaitsTwoToFiveSecondsThenSlapsOneToSix) {
  StartFrozenDuel();
  for (int i = 0; i < 3000; ++i) {
    gc().myTurn = true;  // the opponent has the slap
    enemy().CheckEnemyTurn();
  }
  Tally waitFrames, slaps;
  for (int f = 1; f <= 6 * 60; ++f) {
    Frames(1);
    for (int n = 1; n <= 6; ++n) {
      const std::string name = "Slap" + std::to_string(n);
      if (!enemyAnim().IsTriggerSet(name)) continue;
      ++waitFrames[f];
      ++slaps[n];
      enemyAnim().ResetTrigger(name);
    }
  }
  EXPECT_TRUE(CoversExactly(waitFrames, 2 * 60 + 1, 5 * 60));
  EXPECT_TRUE(CoversExactly(slaps, 1, 6));
  EXPECT_FALSE(log->Contains("not found"));
}

TEST_F(DrawRanges, PlayerSlapsOneToSix) {
  StartFrozenDuel();
  EXPECT_TRUE(DrawsExactly(1, 6, 300, [&] {
    player().PlayerReady = true;
    TapNow();
    Frames(1);
    return TakeTrigger(playerAnim(), "Slap", 6);
  }));
  EXPECT_FALSE(log->Contains("not found"));
}

// The player's landing bursts "p_hit" 1 or 2 and the opponent reacts 1..6; the opponent's
// landing bursts 3 or 4 and the player reacts 1..18. Either way the cry is "ouch" 1..3.
TEST_F(DrawRanges, HitBurstsReactionsAndCries) {
  StartFrozenDuel();
  TakeHitBurst();
  Heard ouch(*this, "ouch", 1, 3);
  Tally cries, reactions;
  EXPECT_TRUE(DrawsExactly(1, 2, kDraws, [&] {
    player().OnSlapHit();
    ++cries[ouch.Take()];
    ++reactions[TakeTrigger(enemyAnim(), "Reaction", 6)];
    return TakeHitBurst();
  }));
  EXPECT_TRUE(CoversExactly(reactions, 1, 6));
  EXPECT_TRUE(DrawsExactly(3, 4, kDraws, [&] {
    enemy().OnSlapHit();
    ++cries[ouch.Take()];
    ++reactions[100 + TakeTrigger(playerAnim(), "Reaction", 18)];
    return TakeHitBurst();
  }));
  EXPECT_TRUE(CoversExactly(cries, 1, 3));
  reactions.erase(reactions.begin(), reactions.lower_bound(100));
  EXPECT_TRUE(CoversExactly(reactions, 101, 118));
  EXPECT_FALSE(log->Contains("not found"));
}

TEST_F(DrawRanges, EveryOpponentOfTheListIsMet) {
  Load();
  const int opponents = static_cast<int>(gc().EnemyList.size());
  ASSERT_GE(opponents, 2);
  uint64_t seed = 0;
  EXPECT_TRUE(DrawsExactly(0, opponents - 1, 30 * opponents, [&] {
    Engine e(EngineOptions{++seed});
    adsim::AdSim::Install(e);
    RegisterScenes(e);
    e.LoadSceneNow("Main");
    e.Step(kFrame);
    auto& g = e.RequireObjectOfType<GameController>();
    for (size_t i = 0; i < g.EnemyList.size(); ++i) {
      if (g.EnemyList[i].get() == g.Enemy.get()) return static_cast<int>(i);
    }
    return -1;
  }));
}

}  // namespace
}  // namespace slap::testing
