#include "base/AppError.h"
#include "playlist/SortedTable.h"

#include <QTest>

namespace
{
MemData Playlist()
{
    return MemData({QStringLiteral("FileName"), QStringLiteral("FileName2")},
                   QStringLiteral("FileName"));
}

void Add(MemData& table, const QString& title, const QString& path = {})
{
    table.Append();
    table.FieldByName(QStringLiteral("FileName")).SetAsString(title);
    table.FieldByName(QStringLiteral("FileName2")).SetAsString(path.isEmpty() ? title : path);
    table.Post();
}

QStringList Titles(const MemData& table)
{
    QStringList titles;
    for (int i = 0; i < table.RecordCount(); ++i)
        titles << table.ValueAt(i, QStringLiteral("FileName"));
    return titles;
}
} // namespace

class TestMemData : public QObject
{
    Q_OBJECT
private slots:
    void rowsStandInCollationOrder()
    {
        MemData table = Playlist();
        table.Open();
        for (const char* title :
             {"Banana", "apple", "Cherry", "apple", "Äpfel", "10 Songs", "2 Songs"})
            Add(table, QString::fromUtf8(title));
        QCOMPARE(Titles(table), (QStringList{QStringLiteral("10 Songs"), QStringLiteral("2 Songs"),
                                             QStringLiteral("Äpfel"), QStringLiteral("apple"),
                                             QStringLiteral("apple"), QStringLiteral("Banana"),
                                             QStringLiteral("Cherry")}));
        // Letter case matters: the two spellings are different rows, lower case first.
        Add(table, QStringLiteral("Apple"));
        QCOMPARE(table.ValueAt(5, QStringLiteral("FileName")), QStringLiteral("Apple"));
    }

    // Each list is in the order people of that language read it.
    void titleOrder_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("ordered");
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const auto list = [](std::initializer_list<const char*> titles) {
            QStringList out;
            for (const char* title : titles)
                out << QString::fromUtf8(title);
            return out;
        };
        QTest::newRow("accents after letters, then case")
            << english << list({"Apfel", "Äpfel", "apple", "Apple", "apples", "Banana"});
        QTest::newRow("blanks, punctuation, digits, letters")
            << english << list({" x", "(Live)", "[1]", "1 Song", "2 Songs", "a", "Z"});
        QTest::newRow("decomposed and composed alike")
            << english << list({"Cafe", "Cafe\xcc\x81", "Caf\xc3\xa9s"}); // "Café", "Cafés"
        QTest::newRow("scripts in turn, each by letter")
            << english << list({"Zebra", "Ωμέγα", "Яблоко", "ягода", "也", "十"});
        QTest::newRow("Chinese by strokes")
            << QLocale(QLocale::Chinese, QLocale::Taiwan) << list({"十", "也"});
        QTest::newRow("Chinese by pinyin")
            << QLocale(QLocale::Chinese, QLocale::China) << list({"十", "也"});
    }

    void titleOrder()
    {
        QFETCH(QLocale, locale);
        QFETCH(QStringList, ordered);
        const TitleOrder order(locale);
        for (qsizetype i = 0; i + 1 < ordered.size(); ++i) {
            QVERIFY2(order.Key(ordered[i]).compare(order.Key(ordered[i + 1])) < 0,
                     qPrintable(ordered[i] + QStringLiteral(" before ") + ordered[i + 1]));
            QVERIFY(order.Key(ordered[i + 1]).compare(order.Key(ordered[i])) > 0);
        }
        QCOMPARE(order.Key(ordered[0]).compare(order.Key(ordered[0])), 0);
    }

    void bulkLoadKeepsTheSameOrderAndCursor()
    {
        MemData table = Playlist();
        table.Open();
        table.DisableControls();
        for (const char* title : {"c", "x", "a", "b"})
            Add(table, QString::fromUtf8(title), QString::fromUtf8(title) + QStringLiteral("1"));
        Add(table, QStringLiteral("x"), QStringLiteral("x2"));
        Add(table, QStringLiteral("b"), QStringLiteral("b2"));
        // Read in the middle of the load: in order, the cursor on the row posted last.
        QCOMPARE(table.Value(QStringLiteral("FileName2")), QStringLiteral("b2"));
        QCOMPARE(table.RecNo(), 3);
        Add(table, QStringLiteral("0"));
        table.EnableControls();
        QStringList paths;
        for (int i = 0; i < table.RecordCount(); ++i)
            paths << table.ValueAt(i, QStringLiteral("FileName2"));
        QCOMPARE(paths,
                 (QStringList{QStringLiteral("0"), QStringLiteral("a1"), QStringLiteral("b1"),
                              QStringLiteral("b2"), QStringLiteral("c1"), QStringLiteral("x1"),
                              QStringLiteral("x2")}));
        QCOMPARE(table.RecNo(), 1);
    }

    void valuesAreStoredWhole()
    {
        MemData table = Playlist();
        table.Open();
        const QString title = QString(60, QChar(0x6708)); // 60 CJK characters, 180 UTF-8 bytes
        const QString path =
            QStringLiteral("/") + QString(300, QLatin1Char('d')) + QStringLiteral("/x.mp3");
        Add(table, title, path);
        table.First();
        QCOMPARE(table.FieldByName(QStringLiteral("FileName")).AsString(), title);
        QCOMPARE(table.FieldByName(QStringLiteral("FileName2")).AsString(), path);
        QVERIFY(table.Locate(QStringLiteral("FileName"), title));
    }

    void openCloseAndCounts()
    {
        MemData table = Playlist();
        QCOMPARE(table.RecordCount(), 0);
        QVERIFY(!table.Locate(QStringLiteral("FileName"),
                              QStringLiteral("x"))); // closed: false, no error
        QVERIFY_THROWS_EXCEPTION(AppError, table.Append());
        QVERIFY_THROWS_EXCEPTION(AppError, table.First());
        table.Open();
        QCOMPARE(table.RecNo(), 0);
        QVERIFY(!table.Locate(QStringLiteral("FileName"), QStringLiteral("x"))); // open, empty
        Add(table, QStringLiteral("b"));
        Add(table, QStringLiteral("a"));
        QCOMPARE(table.RecNo(), 1); // the cursor follows the posted row to its place
        QCOMPARE(table.RecordCount(), 2);
        table.Close();
        table.Open();
        QCOMPARE(table.RecordCount(), 0);
    }

    void locate()
    {
        MemData table = Playlist();
        table.Open();
        Add(table, QStringLiteral("Song"), QStringLiteral("/m/Song.mp3"));
        Add(table, QStringLiteral("Song"), QStringLiteral("/m/Song.MP3"));
        Add(table, QStringLiteral("song"), QStringLiteral("/m/song.mp3"));
        table.First();
        QVERIFY(!table.Locate(QStringLiteral("FileName"), QStringLiteral("SONG")));
        QVERIFY(!table.Locate(QStringLiteral("FileName"), QStringLiteral("Son")));
        QCOMPARE(table.RecNo(), 1);
        QVERIFY(table.Locate(QStringLiteral("FileName"), QStringLiteral("Song")));
        QCOMPARE(table.Value(QStringLiteral("FileName")), QStringLiteral("Song"));
        // A field other than the sorted one tells rows with equal titles apart.
        QVERIFY(table.Locate(QStringLiteral("FileName2"), QStringLiteral("/m/Song.MP3")));
        QCOMPARE(table.Value(QStringLiteral("FileName2")), QStringLiteral("/m/Song.MP3"));
    }

    // Each row: rows in the table, then the operations (F first, N next,
    // P prior, A append, L<k> locate the k-th title, X post); the number of
    // after-scroll calls each operation makes and the cursor row after it.
    void afterScrollFiring_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("ops");
        QTest::addColumn<QString>("fires");
        QTest::addColumn<QString>("recNos");
        QTest::newRow("first, empty table") << 0 << "F"
                                            << "1"
                                            << "0";
        QTest::newRow("next, prior on empty after first") << 0 << "F N P"
                                                          << "1 0 0"
                                                          << "0 0 0";
        QTest::newRow("walk forward") << 3 << "F N N"
                                      << "1 1 1"
                                      << "1 2 3";
        QTest::newRow("next at the end fires once") << 3 << "F N N N N"
                                                    << "1 1 1 1 0"
                                                    << "1 2 3 3 3";
        QTest::newRow("prior right after first") << 3 << "F P"
                                                 << "1 0"
                                                 << "1 1";
        QTest::newRow("prior at the start fires once") << 3 << "F N P P P"
                                                       << "1 1 1 1 0"
                                                       << "1 2 1 1 1";
        QTest::newRow("one row: next then prior") << 1 << "F N N P P"
                                                  << "1 1 0 1 0"
                                                  << "1 1 1 1 1";
        QTest::newRow("locate moving") << 3 << "F L3"
                                       << "1 1"
                                       << "1 3";
        QTest::newRow("locate staying") << 3 << "F L1"
                                        << "1 0"
                                        << "1 1";
        QTest::newRow("locate missing") << 3 << "F L9"
                                        << "1 0"
                                        << "1 1";
        QTest::newRow("locate ends the stay at the end") << 3 << "F N N N L3 N"
                                                         << "1 1 1 1 0 1"
                                                         << "1 2 3 3 3 3";
        QTest::newRow("post ends the stay at the end") << 3 << "F N N N A X N"
                                                       << "1 1 1 1 1 0 1"
                                                       << "1 2 3 3 4 4 4";
        QTest::newRow("append fires with an empty row") << 2 << "A"
                                                        << "1"
                                                        << "3";
    }
    void afterScrollFiring()
    {
        QFETCH(int, rows);
        QFETCH(QString, ops);
        QFETCH(QString, fires);
        QFETCH(QString, recNos);

        MemData table = Playlist();
        table.Open();
        const QStringList titles{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        for (int i = 0; i < rows; ++i)
            Add(table, titles[i]);

        int fired = 0;
        QString seenInAppend = QStringLiteral("unset");
        table.AfterScroll = [&] {
            ++fired;
            seenInAppend = table.FieldByName(QStringLiteral("FileName")).AsString();
        };
        QStringList firedPerOp, recNoPerOp;
        for (const QString& op : ops.split(QLatin1Char(' '))) {
            fired = 0;
            switch (op[0].toLatin1()) {
            case 'F':
                table.First();
                break;
            case 'N':
                table.Next();
                break;
            case 'P':
                table.Prior();
                break;
            case 'A':
                table.Append();
                QCOMPARE(seenInAppend, QString()); // the new row is still empty when it fires
                table.FieldByName(QStringLiteral("FileName")).SetAsString(QStringLiteral("z"));
                break;
            case 'X':
                table.Post();
                break;
            case 'L': {
                const int k = op.mid(1).toInt();
                table.Locate(QStringLiteral("FileName"),
                             k <= titles.size() ? titles[k - 1] : QStringLiteral("?"));
                break;
            }
            }
            firedPerOp << QString::number(fired);
            recNoPerOp << QString::number(table.RecNo());
        }
        QCOMPARE(firedPerOp.join(QLatin1Char(' ')), fires);
        QCOMPARE(recNoPerOp.join(QLatin1Char(' ')), recNos);
    }

    void closeOpenAndPostNeverFire()
    {
        MemData table = Playlist();
        int fired = 0;
        table.AfterScroll = [&] { ++fired; };
        table.Open();
        table.Append();
        QCOMPARE(fired, 1);
        table.FieldByName(QStringLiteral("FileName")).SetAsString(QStringLiteral("a"));
        table.Post();
        table.Close();
        table.Open();
        QCOMPARE(fired, 1);
    }
};

QTEST_GUILESS_MAIN(TestMemData)
#include "tst_sortedtable.moc"
