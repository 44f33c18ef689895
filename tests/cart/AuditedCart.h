// The engine tests' rig for sequences of user commands whose outcome is read back from the
// cart: each command as the window runs it, and an audit that knows what every file must
// hold.
#pragma once

#include <initializer_list>
#include <string>

#include "cart/AddFile.h"
#include "cart/DeleteJob.h"
#include "cart/JobSignals.h"
#include "cart/PendingQueue.h"
#include "cart/UpdateJob.h"
#include "tests/cart/CartAudit.h"
#include "tests/cart/TestGames.h"

namespace cart_test {

class AuditedCart : public CartRig {
 protected:
  CartAudit audit{*this};

  // Adds a PC file; the cart must later hold exactly what the add queued.
  void Add(const std::string& file, const Bytes& bytes) {
    ASSERT_EQ(AddFileToCart(MakeFile(file, bytes)), 1) << file;
    const PendingFile& node = g_pPendingFiles.front();
    audit.Expect(node.Key(), Bytes(node.data.begin(), node.data.begin() + node.size));
  }

  // Update All, then the refresh the window runs after it.
  void UpdateAll() {
    ASSERT_EQ(RunJob(UpdateCartThread).outcome, JobOutcome::kDone);
    Restart();
  }

  // The program started again: the engine as a fresh read of the cart leaves it.
  void Restart() {
    ResetCartEngine();
    ASSERT_EQ(Refresh(), TableAgreement::kAgree);
  }

  // Deletes the files; the audit forgets them.
  void Delete(std::initializer_list<std::string> list) {
    m_names = DeleteNameList();
    std::uint32_t length = 0;
    for (const std::string& name : list) {
      ASSERT_TRUE(AppendDeleteName(m_names, length, name));
      audit.Forget(name);
    }
    g_nDeleteNamesLength = length;
    ASSERT_EQ(RunJob(DeleteFilesThread, &m_names).outcome, JobOutcome::kDone);
  }

 private:
  DeleteNameList m_names;  // the job reads them while it runs
};

}  // namespace cart_test
