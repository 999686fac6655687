// Every picture and sound name the app's code loads, and every one its screens need, is drawn by
// the build into the resources folder and can be read.
#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Checks picture and sound files against the names the program uses. Names arrive by two routes:
// quotedNames picks them out of each source text for namesInSources, and kScreenNames lists them
// by hand. Both routes end in isShipped, which has shippedMatches turn a name into file names and
// hands each file to isPcmSound or isShippedPicture. These answer with an AssertionResult, so the
// reason for a failure travels up to the test that asked. The tests share nothing but this
// constant folder path and can run in any order.
const QString kResources = QStringLiteral(LUMIKO_RESOURCES_DIR);

// Quoted picture and sound names in a source text: "x.png", "x.jpg", "x.wav" and the sound named
// without its type, "bloop4".
QStringList quotedNames(const QString& text)
{
    // The quotes must enclose the whole name, so "a/b.png" gives nothing, as a slash is not among
    // the allowed characters, and neither does ".jpg", which has no character before the dot. The
    // raw string needs its own delimiter because the pattern itself contains a closing parenthesis
    // followed by a quote.
    static const QRegularExpression literal(
        QStringLiteral(R"re("([A-Za-z0-9_+%@-]+\.(?:png|jpg|wav)|bloop4)")re"));
    QStringList names;
    for (const auto& match : literal.globalMatch(text)) {
        const QString name = match.captured(1);
        // The sound is named in code without its type, but the folder is searched by file name, so
        // the type is added here.
        names << (name == QLatin1String("bloop4") ? QStringLiteral("bloop4.wav") : name);
    }
    return names;
}

QStringList namesInSources()
{
    QStringList names;
    // Only these three folders are read, with their subfolders; names quoted in the tests do not
    // count as used.
    for (const char* folder : {"Classes", "platform", "shell"}) {
        QDirIterator files(QStringLiteral(LUMIKO_SOURCE_ROOT "/") + folder, {"*.h", "*.cpp"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                names << quotedNames(QString::fromUtf8(file.readAll()));
        }
    }
    // A name used in several files is kept once, so a missing file is reported once.
    names.removeDuplicates();
    return names;
}

// A name built with a format ("%1stars.png", "%@stars.png") stands for every name it can be
// filled to; at least one of them must be shipped.
QStringList shippedMatches(const QString& name)
{
    // A name without a percent sign needs a file of exactly that name; the answer is then a list
    // of one or an empty list.
    if (!name.contains('%'))
        return QFile::exists(kResources + '/' + name) ? QStringList{name} : QStringList{};
    // Matches %1, %@ and %d. A percent sign in any other place stays part of the name.
    static const QRegularExpression placeholder(QStringLiteral(R"(%(?:\d+|@|d))"));
    QStringList pieces;
    for (const QString& piece : name.split(placeholder))
        pieces << QRegularExpression::escape(piece);
    // "%1stars.png" splits into "" and "stars.png" and becomes [A-Za-z0-9]+stars\.png. The pieces
    // are escaped before the join, so that the dot matches only a dot while the inserted class
    // keeps its meaning.
    const QString pattern = pieces.join(QStringLiteral("[A-Za-z0-9]+"));
    // filter() accepts a match anywhere in a string, so without the anchors "old-1stars.png" would
    // count as a filling of "%1stars.png".
    const QRegularExpression filled(QRegularExpression::anchoredPattern(pattern));
    return QDir(kResources).entryList(QDir::Files).filter(filled);
}

// A readable 16-bit PCM WAV file that is not silence.
::testing::AssertionResult isPcmSound(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "cannot open " << path.toStdString();
    const QByteArray bytes = file.readAll();
    // Accepts only the plain 44-byte header, with the data chunk straight after a 16-byte format
    // chunk. A file with another chunk in between fails here, and the fixed offsets read below
    // rely on that.
    if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 8) != "WAVEfmt " ||
        bytes.mid(36, 4) != "data")
        return ::testing::AssertionFailure() << "no RIFF/WAVE header";
    QDataStream in(bytes);
    // WAV numbers are little-endian, while QDataStream reads big-endian by default: a channel
    // count of 1 would come out as 256.
    in.setByteOrder(QDataStream::LittleEndian);
    quint32 riffSize, fmtSize, rate, byteRate, dataSize;
    quint16 format, channels, align, bits;
    // The skips step over the tags checked above: 4 bytes of RIFF, 8 of "WAVEfmt " and 4 of data.
    // The fields must be read in this order, and the stream then stands at byte 44, on the first
    // sample.
    in.skipRawData(4);
    in >> riffSize;
    in.skipRawData(8);
    in >> fmtSize >> format >> channels >> rate >> byteRate >> align >> bits;
    in.skipRawData(4);
    in >> dataSize;
    // The derived fields must agree with the basic ones: stereo at 44100 Hz needs align 4 and
    // byteRate 176400.
    if (format != 1 || bits != 16 || channels < 1 || channels > 2 || fmtSize != 16 || align != channels * 2 ||
        byteRate != rate * align)
        return ::testing::AssertionFailure() << "not 16-bit PCM";
    // The RIFF size leaves out its own first 8 bytes and the data size the whole header. A bare
    // 44-byte header has the right RIFF size with 36 but fails for its empty data.
    if (riffSize != quint32(bytes.size() - 8) || dataSize != quint32(bytes.size() - 44) || dataSize == 0)
        return ::testing::AssertionFailure() << "chunk sizes do not match the file";
    int loudest = 0;
    for (qint16 sample; !in.atEnd();) {
        in >> sample;
        // Widened to int first, as the size of -32768 does not fit into a qint16. Samples of both
        // channels count alike.
        loudest = std::max(loudest, std::abs(int(sample)));
    }
    // One sample of 1000, about 3 percent of full scale, is enough to pass.
    if (loudest < 1000)
        return ::testing::AssertionFailure() << "silent";
    return ::testing::AssertionSuccess();
}

// Shipped pictures are drawn at twice their size in points, so their sides are even.
::testing::AssertionResult isShippedPicture(const QString& path)
{
    const QImage image(path);
    if (image.isNull())
        return ::testing::AssertionFailure() << "does not decode";
    // A side of 61 pixels would be 30.5 points.
    if (image.width() % 2 || image.height() % 2)
        return ::testing::AssertionFailure() << "odd pixel size " << image.width() << "x" << image.height();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult isShipped(const QString& name)
{
    // A formatted name can match several files, and one unreadable file among them fails the name.
    const QStringList files = shippedMatches(name);
    if (files.isEmpty())
        return ::testing::AssertionFailure() << "nothing shipped as \"" << name.toStdString() << "\"";
    for (const QString& file : files) {
        const QString path = kResources + '/' + file;
        // The file's own ending chooses the check; whatever is not a .wav must decode as a
        // picture.
        auto readable = file.endsWith(QLatin1String(".wav")) ? isPcmSound(path) : isShippedPicture(path);
        if (!readable)
            return readable << " (" << file.toStdString() << ")";
    }
    return ::testing::AssertionSuccess();
}

TEST(ResourceNames, AreFoundInSourceText)
{
    // The names come back in text order, including the one inside a comment. The last two lines
    // must add nothing: one has only an ending, the other has none.
    const QString source = QStringLiteral(R"src(
        platform::Resources::image(QStringLiteral("settings.png"));
        button->setPicture("checkbox-selected.png"); // and "Home.png"
        SystemSound::play("bloop4");
        const auto stars = QStringLiteral("%1stars.png").arg(rating);
        const char* ext = ".jpg";
        QString plain = "settings";
    )src");
    EXPECT_EQ(quotedNames(source), (QStringList{"settings.png", "checkbox-selected.png", "Home.png",
                                                "bloop4.wav", "%1stars.png"}));
}

TEST(ShippedResources, FormattedNameStandsForTheNamesItFillsTo)
{
    // The list is exact, so shipping a "6stars.png" or "10stars.png" means extending it.
    const QStringList stars{"1stars.png", "2stars.png", "3stars.png", "4stars.png", "5stars.png"};
    for (const char* format : {"%1stars.png", "%@stars.png", "%dstars.png"}) {
        QStringList found = shippedMatches(QString::fromLatin1(format));
        found.sort();
        EXPECT_EQ(found, stars) << format;
    }
}

TEST(ShippedResources, EveryNameTheCodeLoadsIsShipped)
{
    // EXPECT rather than ASSERT, so that one run lists every missing name.
    for (const QString& name : namesInSources())
        EXPECT_TRUE(isShipped(name));
}

// What the screens load, as their descriptions name it; the scan above catches the names the
// code uses once the screens exist.
const char* const kScreenNames[] = {"settings.png",
                                    "more.png",
                                    "less.png",
                                    "msgs.png",
                                    "msgs2.png",
                                    "friends.png",
                                    "friends2.png",
                                    "guests.png",
                                    "friendsonline.png",
                                    "funnyfoto.png",
                                    "search.png",
                                    "marks.png",
                                    "groups.png",
                                    "foto.png",
                                    "back.png",
                                    "reload.png",
                                    "Home.png",
                                    "Searchpeople.png",
                                    "mainmenumsgsscr.png",
                                    "mainmenumsgsscr1.png",
                                    "mainscrfriends.png",
                                    "mainphotos.png",
                                    "mainsettings.png",
                                    "mainscrfriendsonline.png",
                                    "mainscrgotoweb.png",
                                    "mainscrmarks.png",
                                    "mainscrguests.png",
                                    "mainscrgroups.png",
                                    "checkbox.png",
                                    "checkbox-selected.png",
                                    "lite.png",
                                    "icontrans.png",
                                    "bug.png",
                                    "letter.png",
                                    "sendmessage.png",
                                    "sendmessageicon.png",
                                    "chatwithuser.png",
                                    "hatred.png",
                                    "hatgreen.png",
                                    "sadsmiley.png",
                                    "onlineuser.png",
                                    "guest.png",
                                    "profile_he.png",
                                    "profile_she.png",
                                    "onefriendlabelbg.png",
                                    "sanwatch2small.png",
                                    "save.png",
                                    "savedone.png",
                                    "savedok.png",
                                    "1stars.png",
                                    "2stars.png",
                                    "3stars.png",
                                    "4stars.png",
                                    "5stars.png",
                                    "lumikotransparent.jpg",
                                    "hub-menu.png",
                                    "hub-online.png",
                                    "hub-messages.png",
                                    "hub-guests.png",
                                    "hub-marks.png",
                                    "hub-message.png",
                                    "bloop4.wav"};

TEST(ShippedResources, EveryNameTheScreensNeedIsShipped)
{
    for (const char* name : kScreenNames)
        EXPECT_TRUE(isShipped(QString::fromLatin1(name)));
}

} // namespace
