// ThreadSanitizer cannot see glibc's own lock around tzset(), which Qt calls each time the log
// stamps a line with the local time; the threads of these tests log at once.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:tzset_internal\n";
}
