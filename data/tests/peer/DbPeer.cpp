// A second user of a database for the multi-user tests: opens the database in a process of
// its own and acts on one row of one table, printing the result code.
// Usage: data_dbpeer <local | host:port> <database path> <schema file> <command> <table> <key> [field value]
//   The key gives the fields of index 0 in order, separated by '|' ("5||AddlInfo"); the field
//   "#var" stands for the row's variable part.
//   delete        finds the row locked and deletes it
//   change        finds the row locked and rewrites it with the field set to the value
//   add [field value] adds a row of the key (and the field set to the value)
//   hold <ms>     finds the row locked, prints "locked", waits, changes the field, releases
//   lockadd <new key> <ms>
//                 finds the row locked, prints "locked", adds a row of the new key, prints
//                 "added", waits holding the lock, releases
#include "data/DBaseCtr.h"
#include "foundation/ErrorSet.h"
#include "foundation/SbvPrefs.h"
#include "foundation/StrmTxt.h"
#include "foundation/Var.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

namespace {

int Fail(const char* why)
{
    std::fprintf(stderr, "data_dbpeer: %s\n", why);
    return 2;
}

int SetField(CRDataSrc& table, CRDataRec& rec, const QString& field, const QString& value)
{
    if (field == QLatin1String("#var")) {
        rec.SetVarText(value);
        return 0;
    }
    CRDataFld* f = table.FindField(field);
    if (!f)
        return -1;
    CRVar v;
    v.SetStr(value);
    CRErrorSet errors;
    rec.SetFieldValue(*f, v, errors);
    return 0;
}

// The row of index 0 whose fields are the key's '|'-separated values.
int FindKey(CRDataSrc& table, const QString& key, int lock)
{
    std::unique_ptr<CRDataKey> k = table.NewKey(0);
    const auto& segs = table.GetIndex(0)->Segments();
    const QStringList values = key.split(QLatin1Char('|'));
    CRErrorSet errors;
    for (qsizetype i = 0; i < values.size() && i < qsizetype(segs.size()); ++i) {
        CRVar v;
        v.SetStr(values[i]);
        k->SetValue(*segs[size_t(i)].field, v, errors);
    }
    return table.FindEqual(*k, lock);
}

// A new row whose index 0 fields are the key's values.
std::unique_ptr<CRDataRec> NewKeyRec(CRDataSrc& table, const QString& key)
{
    std::unique_ptr<CRDataRec> rec = table.NewRec();
    table.NewRecClear(*rec);
    const auto& segs = table.GetIndex(0)->Segments();
    const QStringList values = key.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < values.size() && i < qsizetype(segs.size()); ++i)
        SetField(table, *rec, segs[size_t(i)].field->GetName(), values[i]);
    return rec;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 7)
        return Fail("usage: data_dbpeer <local|host:port> <path> <schema> <command> <table> <key> [field value]");
    CSbvDBLogin login;
    if (args[1] != QLatin1String("local")) {
        login.IsServer = 1;
        login.Address = args[1];
        login.User = QStringLiteral("postgres");
    }
    if (!InitCTreeSession(login))
        return Fail("no session");
    int result = -1;
    {
        CRStrmTxtIn schema;
        if (!schema.Open(args[3]))
            return Fail("no schema");
        CRDBaseCtr db;
        db.SetClientServer(login.IsServer != 0);
        db.ReadSchema(schema);
        QString error;
        if (!db.Open(args[2], 0, &error))
            return Fail(qPrintable(error));
        const QString& command = args[4];
        CRDataSrc* table = db.GetSource(args[5]);
        if (!table)
            return Fail("no table");
        const QString& key = args[6];
        if (command == QLatin1String("delete")) {
            result = FindKey(*table, key, 1);
            if (result == DataOk)
                result = table->DeleteCur();
        } else if (command == QLatin1String("change") && args.size() >= 9) {
            result = FindKey(*table, key, 1);
            if (result == DataOk) {
                std::unique_ptr<CRDataRec> rec = table->GetCurRec();
                SetField(*table, *rec, args[7], args[8]);
                result = table->Update(*rec, nullptr);
            }
        } else if (command == QLatin1String("add")) {
            std::unique_ptr<CRDataRec> rec = NewKeyRec(*table, key);
            if (args.size() >= 9)
                SetField(*table, *rec, args[7], args[8]);
            result = table->Add(*rec);
        } else if (command == QLatin1String("hold") && args.size() >= 10) {
            result = FindKey(*table, key, 1);
            std::printf("locked %d\n", result);
            std::fflush(stdout);
            if (result == DataOk) {
                QThread::msleep(args[9].toULong());
                std::unique_ptr<CRDataRec> rec = table->GetCurRec();
                SetField(*table, *rec, args[7], args[8]);
                result = table->Update(*rec, nullptr);
            }
        } else if (command == QLatin1String("lockadd") && args.size() >= 9) {
            result = FindKey(*table, key, 1);
            std::printf("locked %d\n", result);
            std::fflush(stdout);
            if (result == DataOk) {
                std::unique_ptr<CRDataRec> rec = NewKeyRec(*table, args[7]);
                result = table->Add(*rec);
                std::printf("added %d\n", result);
                std::fflush(stdout);
                QThread::msleep(args[8].toULong());
                result = table->Unlock();
            }
        } else {
            return Fail("unknown command");
        }
    }
    EndCTreeSession();
    std::printf("%d\n", result);
    return 0;
}
