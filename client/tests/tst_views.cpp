#include <QTest>
class Empty : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(Empty)
#include "tst_views.moc"
