// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/AppError.h"
#include "playlist/SortedTable.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Checks a table that keeps its rows sorted by title while a cursor moves over them, and the title
// order that stands behind it. The helpers build a closed two-column table and fill it through
// append, field writes and post, so a test must open the table before adding rows. The order tests
// compare sort keys directly, for fixed languages and for locales built on the spot; the table
// tests then look at row places, lookup, opening and closing, and how often the scroll callback
// fires. Cursor rows count from 1, with 0 for an empty table, while valueAt counts from 0.
SortedTable playlist()
{
    return SortedTable({QStringLiteral("FileName"), QStringLiteral("FileName2")},
                       QStringLiteral("FileName"));
}

// The path falls back to the title when it is left out or empty, so tests that care only about
// titles still fill both columns. The cursor is on the new row afterwards, wherever sorting put
// it.
void add(SortedTable& table, const QString& title, const QString& path = {})
{
    table.append();
    table.field(QStringLiteral("FileName")).setAsString(title);
    table.field(QStringLiteral("FileName2")).setAsString(path.isEmpty() ? title : path);
    table.post();
}

// The literals are decoded as UTF-8, which lets a row spell out exact bytes where the composed
// form of a letter matters.
QStringList list(std::initializer_list<const char*> titles)
{
    QStringList out;
    for (const char* title : titles)
        out << QString::fromUtf8(title);
    return out;
}

// Reads by row index, not by moving the cursor, so looking at the order does not disturb what a
// test says about the cursor.
QStringList titles(const SortedTable& table)
{
    QStringList titles;
    for (int i = 0; i < table.rowCount(); ++i)
        titles << table.valueAt(i, QStringLiteral("FileName"));
    return titles;
}
} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each row
// made there. Rename both together, or QFETCH finds no data.
class TestSortedTable : public QObject
{
    Q_OBJECT
private slots:
    void rowsStandInCollationOrder()
    {
        SortedTable table = playlist();
        table.open();
        // "apple" is added twice on purpose: equal titles stay two rows. "Äpfel" comes before
        // "apple" because the base letters decide first, and f precedes p.
        for (const char* title :
             {"Banana", "apple", "Cherry", "apple", "Äpfel", "10 Songs", "2 Songs"})
            add(table, QString::fromUtf8(title));
        QCOMPARE(titles(table), (QStringList{QStringLiteral("2 Songs"), QStringLiteral("10 Songs"),
                                             QStringLiteral("Äpfel"), QStringLiteral("apple"),
                                             QStringLiteral("apple"), QStringLiteral("Banana"),
                                             QStringLiteral("Cherry")}));
        // Letter case matters: the two spellings are different rows, lower case first.
        add(table, QStringLiteral("Apple"));
        // Index 5 is the place after two numbered songs, "Äpfel" and both rows of "apple", and
        // before "Banana".
        QCOMPARE(table.valueAt(5, QStringLiteral("FileName")), QStringLiteral("Apple"));
    }

    // Each list is in the order people of that language read it.
    void titleOrder_data()
    {
        // Each list is written in strictly ascending order, and the test checks neighbours only. A
        // new title must therefore go exactly where it sorts.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("ordered");
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        // "Apple" before "apples" shows that a further letter outweighs case: case decides only
        // between titles whose letters are otherwise the same.
        QTest::newRow("accents after letters, then case")
            << english << list({"Apfel", "Äpfel", "apple", "Apple", "apples", "Banana"});
        // "a" before "Z" rules out plain code order, in which capitals come first.
        QTest::newRow("blanks, punctuation, digits, letters")
            << english << list({" x", "(Live)", "[1]", "1 Song", "2 Songs", "a", "Z"});
        // The second title ends in e and the combining accent U+0301; the third holds é as one
        // code point. In these literals a hex escape runs on through any following hex digit, so a
        // letter from a to f right after one would be swallowed.
        QTest::newRow("decomposed and composed alike")
            << english << list({"Cafe", "Cafe\xcc\x81", "Caf\xc3\xa9s"}); // "Café", "Cafés"
        // The two Cyrillic words differ in case, yet their second letters decide, б before г. The
        // Chinese pair stands by code point here, U+4E5F before U+5341, the reverse of its order
        // in the Chinese rows.
        QTest::newRow("scripts in turn, each by letter")
            << english << list({"Zebra", "Ωμέγα", "Яблоко", "ягода", "也", "十"});
        // 十 has two strokes and 也 three.
        QTest::newRow("Chinese by strokes")
            << QLocale(QLocale::Chinese, QLocale::Taiwan) << list({"十", "也"});
        // Runs of digits by their value, of any length and script, in every
        // language; the title decides between "01" and "1".
        const QStringList byValue =
            list({"Track", "Track 01", "Track 1", "Track 2", "Track ３", "Track 10", "Track 10b",
                  "Track 100", "Track 500", "Track 999999999", "Track 1000000000"});
        // As plain text "Track 10" would come before "Track 2". The full-width ３ counts as 3 and
        // so stands between 2 and 10, and the nine-digit number comes before the ten-digit one.
        QTest::newRow("numbers by value") << english << byValue;
        QTest::newRow("numbers by value, C") << QLocale::c() << byValue;
        QTest::newRow("numbers by value, Taiwan")
            << QLocale(QLocale::Chinese, QLocale::Taiwan) << byValue;
        QTest::newRow("Chinese numbers by value")
            << QLocale(QLocale::Chinese, QLocale::Taiwan) << list({"第2首", "第10首", "第100首"});
        // By sound, shí comes before yě.
        QTest::newRow("Chinese by pinyin")
            << QLocale(QLocale::Chinese, QLocale::China) << list({"十", "也"});
    }

    void titleOrder()
    {
        QFETCH(QLocale, locale);
        QFETCH(QStringList, ordered);
        const TitleOrder order(locale);
        for (qsizetype i = 0; i + 1 < ordered.size(); ++i) {
            QVERIFY2(order.key(ordered[i]).compare(order.key(ordered[i + 1])) < 0,
                     qPrintable(ordered[i] + QStringLiteral(" before ") + ordered[i + 1]));
            // The reverse comparison is checked too, since sorting needs both directions to agree.
            QVERIFY(order.key(ordered[i + 1]).compare(order.key(ordered[i])) > 0);
        }
        // Reads the first title without a check, so every data row needs at least one.
        QCOMPARE(order.key(ordered[0]).compare(order.key(ordered[0])), 0);
    }

    // Every other language follows the locale's own collation, as the C
    // library has it. The locales are built here from the system's sources,
    // as a user's system has its own language built.
    void titleOrderFollowsTheLocale_data()
    {
        // The name serves three times: as the source localedef reads, as part of the built
        // folder's name, and as the QLocale under test.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("ordered");
        // Code order would put Ä (U+00C4) before Å (U+00C5); Swedish has them the other way round.
        QTest::newRow("Swedish: Å, Ä, Ö after Z")
            << QStringLiteral("sv_SE") << list({"Arm", "Zebra", "Åska", "Ärger", "Öga"});
        // If ñ were only an accented n, "ñandú" would come before "nube", as a precedes u.
        QTest::newRow("Spanish: ñ after n")
            << QStringLiteral("es_ES") << list({"nube", "ñandú", "oro"});
        QTest::newRow("Danish: Æ, Ø, Å after Z")
            << QStringLiteral("da_DK") << list({"Zebra", "Æble", "Øl", "Å"});
        QTest::newRow("German: Ä with A")
            << QStringLiteral("de_DE") << list({"Apfel", "Äpfel", "Arm", "Zebra"});
        QTest::newRow("Swedish: numbers by value")
            << QStringLiteral("sv_SE") << list({"Låt 01", "Låt 1", "Låt 2", "Låt 10", "Låt 100"});
    }

    void titleOrderFollowsTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, ordered);
        // Static, so the folder outlives one data row: sv_SE appears in two rows and is built only
        // for the first of them.
        static QTemporaryDir built;
        if (!QFileInfo::exists(built.filePath(locale + QStringLiteral(".UTF-8")))) {
            QProcess localedef;
            // The output path contains slashes, which makes localedef write a folder there and not
            // add to the system's locale archive, so the test needs no special rights.
            localedef.start(QStringLiteral("localedef"),
                            {QStringLiteral("-i"), locale, QStringLiteral("-f"),
                             QStringLiteral("UTF-8"),
                             built.filePath(locale + QStringLiteral(".UTF-8"))});
            QVERIFY2(localedef.waitForFinished(60000) && localedef.exitCode() == 0,
                     localedef.readAllStandardError().constData());
        }
        // The C library looks for locales under LOCPATH. It is set only while the order is
        // constructed, so the constructor has to load the locale: the keys below are made after
        // the variable is gone.
        qputenv("LOCPATH", built.path().toLocal8Bit());
        // The braces matter: with round brackets this line would declare a function taking a
        // QLocale, not an object.
        const TitleOrder order{QLocale(locale)};
        qunsetenv("LOCPATH");
        for (qsizetype i = 0; i + 1 < ordered.size(); ++i) {
            QVERIFY2(order.key(ordered[i]).compare(order.key(ordered[i + 1])) < 0,
                     qPrintable(ordered[i] + QStringLiteral(" before ") + ordered[i + 1]));
            QVERIFY(order.key(ordered[i + 1]).compare(order.key(ordered[i])) > 0);
        }
        // Titles the locale ranks alike still stand apart, in a fixed order.
        QVERIFY(order.key(QStringLiteral("abc")).compare(order.key(QStringLiteral("ABC"))) != 0);
    }

    // Titles arrive out of order with scroll notices held, the table is read halfway, and one more
    // row follows. Order and cursor must be right both at that early read and after the notices
    // are released.
    void bulkLoadKeepsTheSameOrderAndCursor()
    {
        SortedTable table = playlist();
        table.open();
        table.holdScrollNotices();
        for (const char* title : {"c", "x", "a", "b"})
            add(table, QString::fromUtf8(title), QString::fromUtf8(title) + QStringLiteral("1"));
        add(table, QStringLiteral("x"), QStringLiteral("x2"));
        add(table, QStringLiteral("b"), QStringLiteral("b2"));
        // Read in the middle of the load: in order, the cursor on the row posted last.
        QCOMPARE(table.value(QStringLiteral("FileName2")), QStringLiteral("b2"));
        // The rows are now a1, b1, b2, c1, x1, x2, so b2 is the third.
        QCOMPARE(table.cursorRow(), 3);
        add(table, QStringLiteral("0"));
        table.releaseScrollNotices();
        QStringList paths;
        for (int i = 0; i < table.rowCount(); ++i)
            paths << table.valueAt(i, QStringLiteral("FileName2"));
        QCOMPARE(paths,
                 (QStringList{QStringLiteral("0"), QStringLiteral("a1"), QStringLiteral("b1"),
                              QStringLiteral("b2"), QStringLiteral("c1"), QStringLiteral("x1"),
                              QStringLiteral("x2")}));
        // "0" was posted last and sorts before the letters, so the cursor is on row 1.
        QCOMPARE(table.cursorRow(), 1);
    }

    void valuesAreStoredWhole()
    {
        SortedTable table = playlist();
        table.open();
        const QString title = QString(60, QChar(0x6708)); // 60 CJK characters, 180 UTF-8 bytes
        // 307 characters: a slash, 300 letters and the six of "/x.mp3".
        const QString path =
            QStringLiteral("/") + QString(300, QLatin1Char('d')) + QStringLiteral("/x.mp3");
        add(table, title, path);
        table.first();
        QCOMPARE(table.field(QStringLiteral("FileName")).asString(), title);
        QCOMPARE(table.field(QStringLiteral("FileName2")).asString(), path);
        // A lookup needs the whole value, as the locate test shows with "Son", so a title cut
        // short in the table would not be found.
        QVERIFY(table.locate(QStringLiteral("FileName"), title));
    }

    void openCloseAndCounts()
    {
        SortedTable table = playlist();
        QCOMPARE(table.rowCount(), 0);
        QVERIFY(!table.locate(QStringLiteral("FileName"),
                              QStringLiteral("x"))); // closed: false, no error
        // Unlike locate, append and first throw on a closed table.
        QVERIFY_THROWS_EXCEPTION(AppError, table.append());
        QVERIFY_THROWS_EXCEPTION(AppError, table.first());
        table.open();
        QCOMPARE(table.cursorRow(), 0);
        QVERIFY(!table.locate(QStringLiteral("FileName"), QStringLiteral("x"))); // open, empty
        add(table, QStringLiteral("b"));
        add(table, QStringLiteral("a"));
        QCOMPARE(table.cursorRow(), 1); // the cursor follows the posted row to its place
        QCOMPARE(table.rowCount(), 2);
        // Closing drops the rows: the reopened table starts empty.
        table.close();
        table.open();
        QCOMPARE(table.rowCount(), 0);
    }

    void locate()
    {
        SortedTable table = playlist();
        table.open();
        add(table, QStringLiteral("Song"), QStringLiteral("/m/Song.mp3"));
        add(table, QStringLiteral("Song"), QStringLiteral("/m/Song.MP3"));
        add(table, QStringLiteral("song"), QStringLiteral("/m/song.mp3"));
        // Lower case sorts first, so this puts the cursor on "song". The two failed lookups below
        // must leave it there.
        table.first();
        QVERIFY(!table.locate(QStringLiteral("FileName"), QStringLiteral("SONG")));
        QVERIFY(!table.locate(QStringLiteral("FileName"), QStringLiteral("Son")));
        QCOMPARE(table.cursorRow(), 1);
        QVERIFY(table.locate(QStringLiteral("FileName"), QStringLiteral("Song")));
        QCOMPARE(table.value(QStringLiteral("FileName")), QStringLiteral("Song"));
        // A field other than the sorted one tells rows with equal titles apart.
        QVERIFY(table.locate(QStringLiteral("FileName2"), QStringLiteral("/m/Song.MP3")));
        QCOMPARE(table.value(QStringLiteral("FileName2")), QStringLiteral("/m/Song.MP3"));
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
        // Going to the first row fires even when there is none, and the cursor row stays 0.
        QTest::newRow("first, empty table") << 0 << "F"
                                            << "1"
                                            << "0";
        QTest::newRow("next, prior on empty after first") << 0 << "F N P"
                                                          << "1 0 0"
                                                          << "0 0 0";
        QTest::newRow("walk forward") << 3 << "F N N"
                                      << "1 1 1"
                                      << "1 2 3";
        // The third N cannot move but fires once as it meets the end; the fourth is silent.
        QTest::newRow("next at the end fires once") << 3 << "F N N N N"
                                                    << "1 1 1 1 0"
                                                    << "1 2 3 3 3";
        // After first the table already counts as being at its start, so P does not fire.
        QTest::newRow("prior right after first") << 3 << "F P"
                                                 << "1 0"
                                                 << "1 1";
        QTest::newRow("prior at the start fires once") << 3 << "F N P P P"
                                                       << "1 1 1 1 0"
                                                       << "1 2 1 1 1";
        // With one row the cursor never moves, yet N and P each fire once: reaching one end
        // cancels the stay at the other.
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
        // L3 finds the row the cursor is already on, so it does not fire, but it ends the stay at
        // the end: the N after it fires again.
        QTest::newRow("locate ends the stay at the end") << 3 << "F N N N L3 N"
                                                         << "1 1 1 1 0 1"
                                                         << "1 2 3 3 3 3";
        QTest::newRow("post ends the stay at the end") << 3 << "F N N N A X N"
                                                       << "1 1 1 1 1 0 1"
                                                       << "1 2 3 3 4 4 4";
        // The new row counts before it is posted: two rows and the appended one give cursor row 3.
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

        SortedTable table = playlist();
        table.open();
        const QStringList titles{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        for (int i = 0; i < rows; ++i)
            add(table, titles[i]);

        int fired = 0;
        // Starts as text that is not empty, so the check after an append fails if the callback
        // never ran.
        QString seenInAppend = QStringLiteral("unset");
        // Set after the rows are added, so the setup is not counted. It also runs for F on an
        // empty table, where reading the field must work without a row.
        table.onScroll = [&] {
            ++fired;
            seenInAppend = table.field(QStringLiteral("FileName")).asString();
        };
        QStringList firedPerOp, recNoPerOp;
        for (const QString& op : ops.split(QLatin1Char(' '))) {
            fired = 0;
            switch (op[0].toLatin1()) {
            case 'F':
                table.first();
                break;
            case 'N':
                table.next();
                break;
            case 'P':
                table.previous();
                break;
            case 'A':
                table.append();
                QCOMPARE(seenInAppend, QString()); // the new row is still empty when it fires
                // "z" sorts after the other titles, so the row stays last when X posts it, as the
                // expected cursor row 4 requires.
                table.field(QStringLiteral("FileName")).setAsString(QStringLiteral("z"));
                break;
            case 'X':
                table.post();
                break;
            case 'L': {
                // Counts from 1. A number past the three titles, such as the 9 in L9, becomes "?",
                // which no row holds.
                const int k = op.mid(1).toInt();
                table.locate(QStringLiteral("FileName"),
                             k <= titles.size() ? titles[k - 1] : QStringLiteral("?"));
                break;
            }
            }
            // Recorded after each operation, so the joined strings line up with the operations one
            // to one.
            firedPerOp << QString::number(fired);
            recNoPerOp << QString::number(table.cursorRow());
        }
        QCOMPARE(firedPerOp.join(QLatin1Char(' ')), fires);
        QCOMPARE(recNoPerOp.join(QLatin1Char(' ')), recNos);
    }

    void closeOpenAndPostNeverFire()
    {
        SortedTable table = playlist();
        int fired = 0;
        table.onScroll = [&] { ++fired; };
        table.open();
        table.append();
        // The one call comes from append; the post, close and reopening below must add none.
        QCOMPARE(fired, 1);
        table.field(QStringLiteral("FileName")).setAsString(QStringLiteral("a"));
        table.post();
        table.close();
        table.open();
        QCOMPARE(fired, 1);
    }
};

// Runs with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestSortedTable)
#include "tst_sortedtable.moc"
