// A Java host whose native worker thread uses the engine's Java bridge and
// ends before the host does. The host must then end as any Java program
// does: the virtual machine's exit waits for no thread that is gone.
public final class WorkerThreadExit {
  private WorkerThreadExit() {}

  // Hands the machine to the engine and asks the Java side a question from
  // a native thread that ends before the call returns; true when that
  // thread had a JNI environment.
  private static native boolean askFromWorker();

  public static void main(String[] args) {
    System.loadLibrary("vn_worker_thread_bridge");
    System.out.println("worker attached: " + askFromWorker());
    System.out.println("host ends");
  }
}
