// A table's helper on every engine: the hooks a write asks, in order; a refusal fails the write
// with nothing stored, no current record and no lock kept; the helper factory and the new record
// of a single-record table; the update of one field beside another user's writes.
#include "data/tests/engine/EngineEnv.h"
#include "data/tests/engine/PartsRows.h"

#include "foundation/ErrorSet.h"
#include "foundation/StrmTxt.h"
#include "foundation/Var.h"

namespace {

// Logs each hook it is asked with the record's PartID and refuses at one of them.
class RScriptedHelper : public CRDHelper {
public:
    // Takes the hook to refuse at as Asked logs it, without the PartID: "CheckRecord 0" matches
    // and a bare "CheckRecord" does not.
    explicit RScriptedHelper(QString refuseAt) : m_refuseAt(std::move(refuseAt)) {}

    int BeforeAdd(const CRDataRec& record, CRErrorSet& errors) override { return Asked("BeforeAdd", record, errors); }
    int CheckRecord(const CRDataRec& record, int flag, CRErrorSet& errors) override
    {
        // The flag becomes part of the hook's name, so the log shows which kind of check was
        // asked: the cases expect 1 under an add and 0 under an update.
        return Asked(QStringLiteral("CheckRecord %1").arg(flag), record, errors);
    }
    int BeforeDelete(const CRDataRec& record, CRErrorSet& errors) override
    {
        return Asked("BeforeDelete", record, errors);
    }
    int BeforeUpdate(const CRDataRec& record, CRErrorSet& errors) override
    {
        return Asked("BeforeUpdate", record, errors);
    }

    // Grows in the order of the calls. Each case installs a new helper, so its log starts empty.
    QStringList m_log;

private:
    // The common body of the four hooks. It looks the PartID up through GetSource(), so the helper
    // has to be attached to a table before a hook is asked. It returns 1 to allow the write and 0
    // to refuse it.
    int Asked(const QString& hook, const CRDataRec& record, CRErrorSet& errors)
    {
        CRVar id;
        record.GetValue(*GetSource()->FieldByName(QStringLiteral("PartID")), id);
        // Logged before the decision, so the hook that refuses is itself the last entry.
        m_log << hook + QLatin1Char(' ') + id.GetStr();
        if (hook != m_refuseAt)
            return 1;
        // The text names the hook, which lets the test tell that this very refusal reached the
        // caller's error set.
        errors.AddError(1, QStringLiteral("Refused by ") + hook, 0);
        return 0;
    }

    QString m_refuseAt;
};

enum class ROp { Add, Update, Delete };

}  // namespace

TEST_P(EngineTest, AHelperIsAskedBeforeEachWriteAndItsRefusalStoresNothing)
{
    // The asked column is the whole log expected, so it also shows where the asking stops: an add
    // refused at BeforeAdd expects one entry and no CheckRecord, and a delete expects no
    // CheckRecord at all.
    const struct {
        ROp op;
        const char* refuseAt;  // empty: every hook allows
        QStringList asked;
    } cases[] = {
        {ROp::Add, "", {"BeforeAdd P009", "CheckRecord 1 P009"}},
        {ROp::Add, "BeforeAdd", {"BeforeAdd P009"}},
        {ROp::Add, "CheckRecord 1", {"BeforeAdd P009", "CheckRecord 1 P009"}},
        {ROp::Update, "", {"BeforeUpdate P001", "CheckRecord 0 P001"}},
        {ROp::Update, "BeforeUpdate", {"BeforeUpdate P001"}},
        {ROp::Update, "CheckRecord 0", {"BeforeUpdate P001", "CheckRecord 0 P001"}},
        {ROp::Delete, "", {"BeforeDelete P001"}},
        {ROp::Delete, "BeforeDelete", {"BeforeDelete P001"}},
    };
    for (const auto& c : cases) {
        const QString refuseAt = QString::fromLatin1(c.refuseAt);
        // An update refused at its check is traced as: 1 refused at "CheckRecord 0".
        SCOPED_TRACE(QStringLiteral("%1 refused at \"%2\"").arg(int(c.op)).arg(refuseAt).toStdString());
        OpenParts();
        // The row goes in before the helper is set, so this add is neither logged nor refused.
        ASSERT_EQ(AddPart(*m_parts, QStringLiteral("P001"), QStringLiteral("first"), 1), DataOk);
        auto owned = std::make_unique<RScriptedHelper>(refuseAt);
        // The table takes the ownership below; this plain pointer serves to read the log while the
        // table still holds the helper.
        RScriptedHelper* helper = owned.get();
        m_parts->SetHelper(std::move(owned));
        ASSERT_EQ(helper->GetSource(), m_parts);

        // Updates and deletes act on a row this user holds locked.
        ASSERT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P001"), 1), DataOk);
        CRErrorSet refusal;
        int r = -1;
        switch (c.op) {
        case ROp::Add: r = m_parts->Add(*NewPart(*m_parts, QStringLiteral("P009"), QStringLiteral("new"), 9), &refusal); break;
        case ROp::Update: {
            // Update takes the new record and the old one, so the edit is made on a clone and the
            // old record stays as it was read.
            std::unique_ptr<CRDataRec> old = m_parts->GetCurRec();
            std::unique_ptr<CRDataRec> edit = old->Clone();
            CRVar v;
            v.SetStr(QStringLiteral("mine"));
            Set(*m_parts, *edit, "Desc", v);
            r = m_parts->Update(*edit, old.get(), &refusal);
            break;
        }
        case ROp::Delete: r = m_parts->DeleteCur(&refusal); break;
        }
        EXPECT_EQ(helper->m_log, c.asked);
        const bool refused = !refuseAt.isEmpty();
        EXPECT_EQ(r, refused ? DataRefused : DataOk);
        // The pointer may be null when no error was added; that counts as an empty text in the
        // comparison.
        const QString* why = refusal.GetError(0);
        EXPECT_EQ(why ? *why : QString(), refused ? QStringLiteral("Refused by ") + refuseAt : QString());
        // The locked find gave every case a current record, adds included, so its absence here is
        // the work of the refused write.
        if (refused) {
            EXPECT_FALSE(m_parts->HasCurrent());
        }
        // Adds are left out because the other user changes P001, the row that the refused update
        // or delete was about. The flag is used again below, where it decides which Desc to
        // expect.
        const bool relocked = refused && c.op != ROp::Add;
        if (relocked) {
            // The refused write kept no lock: the other user changes the row at once.
            CRTestPeer peer(Engine(), m_path, PartsSchema());
            EXPECT_EQ(peer.Run({QStringLiteral("change"), QStringLiteral("Parts"), QStringLiteral("P001"),
                                QStringLiteral("Desc"), QStringLiteral("theirs")}),
                      DataOk);
        }

        // The log has been compared by now; the helper pointer must not be used after this line.
        m_parts->SetHelper(nullptr);
        const bool added = c.op == ROp::Add && !refused;
        EXPECT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P009"), 0), added ? DataOk : DataNotFound);
        const bool deleted = c.op == ROp::Delete && !refused;
        // Has to stop the test on a mismatch, because Text below reads the current record that
        // this find sets.
        ASSERT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P001"), 0), deleted ? DataNotFound : DataOk);
        if (!deleted) {
            // A refused update ends as "theirs", which shows both that "mine" was not stored and
            // that the other user got through. An allowed update gives "mine", and the add cases
            // leave "first".
            EXPECT_EQ(Text(*m_parts, "Desc"), relocked ? "theirs" : (c.op == ROp::Update && !refused ? "mine" : "first"));
        }
        m_db.reset();
    }
}

namespace {

// Gives every table a helper; the one of "Info" starts its record with a count of 7 and may
// refuse adds.
class RInfoFactory : public CRDHelperFactory {
public:
    explicit RInfoFactory(bool refuseAdd) : m_refuseAdd(refuseAdd) {}

    // Each table gets a helper object of its own. The name is noted first, so m_tables keeps the
    // order in which the tables were attached.
    void AttachHelper(CRDataSrc& table) override
    {
        m_tables << table.GetName();
        table.SetHelper(std::make_unique<RInfoHelper>(m_refuseAdd));
    }

    QStringList m_tables;

private:
    class RInfoHelper : public CRDHelper {
    public:
        explicit RInfoHelper(bool refuseAdd) : m_refuseAdd(refuseAdd) {}
        // Count is set on the record before it is stored; the test later reads the 7 back from the
        // file through a database that was not given this factory.
        void NewRecord(CRDataRec& record) override
        {
            CRVar v;
            v.SetDouble(7);
            CRErrorSet errors;
            record.SetValue(*GetSource()->FieldByName(QStringLiteral("Count")), v, errors);
        }
        // Unlike the scripted helper, this one adds no error text when it refuses.
        int BeforeAdd(const CRDataRec&, CRErrorSet&) override { return m_refuseAdd ? 0 : 1; }

    private:
        bool m_refuseAdd;
    };

    bool m_refuseAdd;
};

}  // namespace

TEST_P(EngineTest, TheHelperFactoryGivesEachTableItsHelperAndStartsASingleRecord)
{
    for (const bool refuseAdd : {false, true}) {
        SCOPED_TRACE(refuseAdd ? "adds refused" : "adds allowed");
        const QString path = TestDbPath(Engine(), QStringLiteral("Parts.ctr"));
        {
            // The block destroys the database, and the factory it owns, before the file is opened
            // a second time below. The tables pointer is good only inside it.
            CRDBaseCtr db(m_session);
            auto factory = std::make_unique<RInfoFactory>(refuseAdd);
            RInfoFactory* tables = factory.get();
            // Has to come before ReadSchema: the list of attached tables is checked right after
            // the schema is read, before the database is opened.
            db.SetHelperFactory(std::move(factory));
            db.SetClientServer(m_session->IsServer());
            CRStrmStrIn schema(PartsSchema());
            db.ReadSchema(schema);
            EXPECT_EQ(tables->m_tables, (QStringList{"Parts", "Info"}));
            CRDataSrc* info = db.GetSource(QStringLiteral("Info"));
            ASSERT_TRUE(info->GetHelper());
            EXPECT_EQ(info->GetHelper()->GetSource(), info);
            QString error;
            EXPECT_EQ(db.Open(path, 1, &error), refuseAdd ? 0 : 1);
            // The single record could not be added: the opening names the table and its code.
            EXPECT_EQ(error, refuseAdd ? QStringLiteral("CTree error 4 (-1) opening \"%1!Info\"").arg(path) : QString());
        }
        // With the add refused the opening failed, so there is no record to read back.
        if (refuseAdd)
            continue;
        // No RInfoFactory is set here, so a Count of 7 must come from the stored record and not
        // from a helper starting a new one.
        std::unique_ptr<CRDBaseCtr> plain = TestDatabase(m_session, PartsSchema());
        QString error;
        ASSERT_EQ(plain->Open(path, 0, &error), 1) << qPrintable(error);
        EXPECT_EQ(Text(*plain->GetSource(QStringLiteral("Info")), "Count"), QLatin1String("7"));
    }
}

TEST_P(EngineTest, UpdatingOneFieldKeepsTheOtherUsersChangeAndLeavesNoLock)
{
    // A plain enum, so that std::to_string below can take the value as a number.
    enum Other { Changes, Deletes, Nothing };
    const struct {
        Other other;
        const char* refuseAt;  // empty: no helper
        const char* error;     // empty: updated
        const char* qty;       // afterwards, before the other user's last change
    } cases[] = {
        {Changes, "", "", "5"},
        {Deletes, "", "Record has been deleted", "0"},
        {Nothing, "CheckRecord 0", "Refused by CheckRecord 0", "1"},
        {Nothing, "BeforeUpdate", "Refused by BeforeUpdate", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.other) + " " + c.refuseAt);
        OpenParts();
        ASSERT_EQ(AddPart(*m_parts, QStringLiteral("P001"), QStringLiteral("first"), 1), DataOk);
        // Found without a lock, which leaves the other user free to change or delete the row while
        // this user still holds a copy.
        ASSERT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P001"), 0), DataOk);
        // The copy keeps Desc as "first". Storing the whole of it would undo the other user's
        // "theirs"; the first case shows that UpdateField writes Qty alone.
        std::unique_ptr<CRDataRec> mine = m_parts->GetCurRec();
        CRVar v;
        v.SetDouble(5);
        Set(*m_parts, *mine, "Qty", v);
        // The other user acts after the copy was taken and before UpdateField, so the copy is out
        // of date in the first two cases.
        CRTestPeer peer(Engine(), m_path, PartsSchema());
        if (c.other == Changes) {
            ASSERT_EQ(peer.Run({"change", "Parts", "P001", "Desc", "theirs"}), DataOk);
        } else if (c.other == Deletes) {
            ASSERT_EQ(peer.Run({"delete", "Parts", "P001"}), DataOk);
        }
        if (*c.refuseAt)
            m_parts->SetHelper(std::make_unique<RScriptedHelper>(QString::fromLatin1(c.refuseAt)));

        QString error;
        // Success is expected exactly where the case names no error text.
        EXPECT_EQ(mine->UpdateField(*m_parts->FindField(QStringLiteral("Qty")), error), !*c.error);
        EXPECT_EQ(error, QLatin1String(c.error));
        // No lock is left behind: the other user adds the deleted row again and changes it at once.
        if (c.other == Deletes) {
            EXPECT_EQ(peer.Run({"add", "Parts", "P001"}), DataOk);
        }
        ASSERT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P001"), 0), DataOk);
        // 5 is this user's update and 1 the quantity first added. The 0 of the deleted row comes
        // from the other user's new row, which was given only its key.
        EXPECT_EQ(Text(*m_parts, "Qty"), QLatin1String(c.qty));
        EXPECT_EQ(Text(*m_parts, "Desc"), c.other == Changes ? "theirs" : (c.other == Deletes ? "" : "first"));
        // Run in every case, so a lock left by a refused update would show here too.
        EXPECT_EQ(peer.Run({"change", "Parts", "P001", "Desc", "again"}), DataOk);
        m_db.reset();
    }
}
